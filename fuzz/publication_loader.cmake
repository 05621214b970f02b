sv_add_fuzzer(publication_loader
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/publication_loader_fuzzer.cpp
    LIBS sv_publication)
