sv_add_fuzzer(content_unpack SOURCES ${CMAKE_CURRENT_LIST_DIR}/content_unpack_fuzzer.cpp
              LIBS sv_publication)
