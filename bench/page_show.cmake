# Showing a large packed page in the page area, from the focus change to the first paint.
sv_add_bench(page_show_bench
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/page_show_bench.cpp
        ${CMAKE_CURRENT_LIST_DIR}/bench_page.cpp
    LIBS sv_display_widgets sv_publication_writer sv_richtext_writer)
