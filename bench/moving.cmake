# Moving through a book in the real window: the bottom of a large page, and Next Note
# through a thousand small pages, each from the keypress to the painted page.
sv_add_bench(moving_bench
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/moving_bench.cpp
        ${CMAKE_CURRENT_LIST_DIR}/bench_page.cpp
    LIBS sv_app_widgets sv_publication_writer sv_richtext_writer Qt6::Test)
