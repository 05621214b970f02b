sv_add_fuzzer(rtf_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/rtf_reader_fuzzer.cpp
              LIBS sv_richtext)
