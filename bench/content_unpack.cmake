sv_add_bench(content_unpack_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/content_unpack_bench.cpp
    LIBS sv_publication)
