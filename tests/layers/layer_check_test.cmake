# cmake -DSV_LAYERS_FILE=<SvLayers.cmake> -DWORK_DIR=<dir> -DGENERATOR=<generator> -P layer_check_test.cmake
# Configures a small project of two areas (low < high), each with a core and a widgets library,
# once with its right links and then with each kind of wrong one, and checks that the layer
# check lets the first through and stops each other with its message.

set(project ${WORK_DIR}/project)
file(REMOVE_RECURSE ${WORK_DIR})
file(WRITE ${project}/a.cpp "int layerCheckProbe() { return 0; }\n")

# extra: the links to add after the libraries; the wrong ones are written so that the
# higher library does not exist yet when the link is made.
function(write_project low_depends extra)
    file(WRITE ${project}/CMakeLists.txt "
cmake_minimum_required(VERSION 3.25)
project(layer_check LANGUAGES CXX)
foreach(qt Core Gui Widgets PrintSupport Network)
    add_library(Qt6::\${qt} INTERFACE IMPORTED)
endforeach()
include(${SV_LAYERS_FILE})
sv_area_order(low high)
add_subdirectory(src/low)
add_subdirectory(src/high)
add_subdirectory(src/low/widgets)
add_subdirectory(src/high/widgets)
${extra}
")
    file(WRITE ${project}/src/low/CMakeLists.txt
         "sv_area_library(low LAYER core SOURCES ../../a.cpp DEPENDS ${low_depends})\n")
    file(WRITE ${project}/src/high/CMakeLists.txt
         "sv_area_library(high LAYER core SOURCES ../../a.cpp DEPENDS low)\n")
    file(WRITE ${project}/src/low/widgets/CMakeLists.txt
         "sv_area_library(low_widgets LAYER widgets SOURCES ../../../a.cpp DEPENDS low)\n")
    file(WRITE ${project}/src/high/widgets/CMakeLists.txt
         "sv_area_library(high_widgets LAYER widgets SOURCES ../../../a.cpp DEPENDS high low_widgets)\n")
endfunction()

# expected: empty when the configuration must pass, else the text its error must hold.
function(expect name expected)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${project} -B ${WORK_DIR}/build -G ${GENERATOR}
        RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(expected STREQUAL "")
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${name}: the configuration failed:\n${out}${err}")
        endif()
    elseif(result EQUAL 0)
        message(FATAL_ERROR "${name}: the configuration passed")
    else()
        string(FIND "${err}" "${expected}" at)
        if(at LESS 0)
            message(FATAL_ERROR "${name}: the error lacks \"${expected}\":\n${err}")
        endif()
    endif()
    message(STATUS "${name}: as expected")
endfunction()

write_project("" "")
expect("links down" "")

write_project("high" "")
expect("a link to a higher area" "low (area low) links high of the higher area high")

write_project("" "target_link_libraries(low PRIVATE low_widgets)")
expect("a private link to a higher layer" "low (core) links low_widgets of the higher layer widgets")

write_project("" "target_link_libraries(low_widgets PUBLIC high)")
expect("a link to a higher area in a lower layer" "low_widgets (area low) links high of the higher area high")
