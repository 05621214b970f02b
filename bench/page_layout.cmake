# Widgets only here: the benchmark shows the page in a read-only text view, as the reader does.
sv_add_bench(page_layout_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/page_layout_bench.cpp
    LIBS sv_richtext_render Qt6::Widgets)
