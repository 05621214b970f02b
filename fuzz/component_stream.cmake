sv_add_fuzzer(component_stream SOURCES ${CMAKE_CURRENT_LIST_DIR}/component_stream_fuzzer.cpp
              LIBS sv_richtext sv_richtext_writer)
