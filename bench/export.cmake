# Exporting a large Publication to EPUB against extracting every page's text once, and the
# export's peak memory at two book sizes.
sv_add_bench(export_bench
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/export_bench.cpp
        ${CMAKE_CURRENT_LIST_DIR}/large_publication.cpp
        ${CMAKE_CURRENT_LIST_DIR}/bench_page.cpp
    LIBS sv_export_render sv_publication_writer sv_richtext_writer Qt6::Gui)
