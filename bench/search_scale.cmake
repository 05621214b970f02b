# A common word in a 20,000-page book: memory a hit, rows streaming into the result list,
# the GUI thread's longest stall, and a runaway page-search expression.
sv_add_bench(search_scale_bench
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/search_scale_bench.cpp
        ${CMAKE_CURRENT_LIST_DIR}/large_publication.cpp
    LIBS sv_navigation_widgets sv_richtext_render sv_publication_writer sv_richtext_writer
         Qt6::Widgets Qt6::Concurrent)
