sv_add_fuzzer(rvf_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/rvf_reader_fuzzer.cpp
              LIBS sv_richtext)
