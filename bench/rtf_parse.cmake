sv_add_bench(rtf_parse_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/rtf_parse_bench.cpp
    LIBS sv_richtext)
