sv_add_fuzzer(page_builder SOURCES ${CMAKE_CURRENT_LIST_DIR}/page_builder_fuzzer.cpp
              LIBS sv_richtext_render)
