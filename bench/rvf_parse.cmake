sv_add_bench(rvf_parse_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/rvf_parse_bench.cpp
    LIBS sv_richtext sv_richtext_writer)
