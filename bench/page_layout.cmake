# Widgets only here: the benchmark shows the page in a read-only text view, as the reader does.
sv_add_bench(page_layout_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/page_layout_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_page.cpp
    LIBS sv_richtext_render sv_richtext_writer Qt6::Widgets)
