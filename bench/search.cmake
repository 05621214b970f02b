# Searching a large Publication: first search against extracting every page's text, and
# later searches over the kept text.
sv_add_bench(search_bench
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/search_bench.cpp
        ${CMAKE_CURRENT_LIST_DIR}/large_publication.cpp
        ${CMAKE_CURRENT_LIST_DIR}/bench_page.cpp
    LIBS sv_navigation sv_publication_writer sv_richtext_writer Qt6::Gui)
