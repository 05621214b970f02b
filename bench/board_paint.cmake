sv_add_bench(board_paint_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/board_paint_bench.cpp
    LIBS sv_display_render)
