# The reader is built in three layers, one static library per folder:
#   core     GUI-free logic (src/<area>/), Qt6::Core only
#   render   adds Qt6::Gui (src/<area>/render/): pictures, layout, painting into images
#   widgets  adds Qt6::Widgets and printing (src/<area>/widgets/)
# A library may depend only on libraries of its own layer or below; the link lines keep
# the layers apart and tools/check-layers.sh checks the includes.
#
# sv_area_library(<name> LAYER core|render|widgets SOURCES <files...> [DEPENDS <libs...>])
function(sv_area_library name)
    cmake_parse_arguments(ARG "" "LAYER" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    set(rank_core 0)
    set(rank_render 1)
    set(rank_widgets 2)
    if(NOT DEFINED rank_${ARG_LAYER})
        message(FATAL_ERROR "${name}: unknown layer '${ARG_LAYER}'")
    endif()
    foreach(dep IN LISTS ARG_DEPENDS ARG_PRIVATE_DEPENDS)
        if(TARGET ${dep})
            get_target_property(dep_layer ${dep} SV_LAYER)
            if(dep_layer AND rank_${dep_layer} GREATER rank_${ARG_LAYER})
                message(FATAL_ERROR "${name} (${ARG_LAYER}) may not depend on ${dep} (${dep_layer})")
            endif()
        endif()
    endforeach()

    add_library(${name} STATIC ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES SV_LAYER ${ARG_LAYER})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    if(ARG_LAYER STREQUAL "core")
        target_link_libraries(${name} PUBLIC Qt6::Core)
    elseif(ARG_LAYER STREQUAL "render")
        target_link_libraries(${name} PUBLIC Qt6::Gui)
    else()
        target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::PrintSupport Qt6::Network)
    endif()
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
endfunction()
