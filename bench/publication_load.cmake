sv_add_bench(publication_load_bench
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/publication_load_bench.cpp
        ${CMAKE_CURRENT_LIST_DIR}/large_publication.cpp
    LIBS sv_publication sv_publication_writer)
