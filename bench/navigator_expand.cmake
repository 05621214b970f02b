sv_add_bench(navigator_expand_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/navigator_expand_bench.cpp
    LIBS sv_display_widgets)
