sv_add_bench(bookmark_save_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bookmark_save_bench.cpp
    LIBS sv_navigation)
