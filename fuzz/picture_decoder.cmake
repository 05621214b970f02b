sv_add_fuzzer(picture_decoder SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_decoder_fuzzer.cpp
              LIBS sv_display_render)
