# The reader is built in three layers, one static library per folder:
#   core     GUI-free logic (src/<area>/), Qt6::Core only
#   render   adds Qt6::Gui (src/<area>/render/): pictures, layout, painting into images
#   widgets  adds Qt6::Widgets and printing (src/<area>/widgets/)
# and, across them, in areas (publication, richtext, ...) that stand in a fixed order.
# A library may depend only on libraries of its own layer or below, and of its own area or
# of one below it in its layer's order. The check runs once every library is defined, on
# the link lines as they finally are; tools/check-layers.sh checks the includes.
#
# sv_area_order([LAYER core|render|widgets] <area>...)
#   The areas from the lowest up; without LAYER for every layer that has no order of its own.
# sv_area_library(<name> LAYER core|render|widgets SOURCES <files...> [DEPENDS <libs...>]
#                 [PRIVATE_DEPENDS <libs...>])
#   The library's area is its first folder below src/.

include_guard(GLOBAL)

set(SV_LAYERS core render widgets)

function(sv_area_order)
    cmake_parse_arguments(ARG "" "LAYER" "" ${ARGN})
    set(layer default)
    if(ARG_LAYER)
        if(NOT ARG_LAYER IN_LIST SV_LAYERS)
            message(FATAL_ERROR "sv_area_order: unknown layer '${ARG_LAYER}'")
        endif()
        set(layer ${ARG_LAYER})
    endif()
    set_property(GLOBAL PROPERTY SV_AREA_ORDER_${layer} ${ARG_UNPARSED_ARGUMENTS})
endfunction()

# The order of the areas in a layer, into out_var.
function(_sv_area_order layer out_var)
    get_property(order GLOBAL PROPERTY SV_AREA_ORDER_${layer})
    if(NOT order)
        get_property(order GLOBAL PROPERTY SV_AREA_ORDER_default)
    endif()
    set(${out_var} ${order} PARENT_SCOPE)
endfunction()

function(sv_area_library name)
    cmake_parse_arguments(ARG "" "LAYER" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    if(NOT ARG_LAYER IN_LIST SV_LAYERS)
        message(FATAL_ERROR "${name}: unknown layer '${ARG_LAYER}'")
    endif()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "/.*" "" area "${folder}")
    _sv_area_order(${ARG_LAYER} order)
    if(NOT area IN_LIST order)
        message(FATAL_ERROR "${name}: area '${area}' is not in the area order (sv_area_order)")
    endif()

    add_library(${name} STATIC ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES SV_LAYER ${ARG_LAYER} SV_AREA ${area})
    set_property(GLOBAL APPEND PROPERTY SV_AREA_LIBRARIES ${name})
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

# Checks every link of every area library, public and private, and stops the configuration
# with all the links that point up.
function(sv_check_layers)
    get_property(libraries GLOBAL PROPERTY SV_AREA_LIBRARIES)
    set(faults "")
    foreach(name IN LISTS libraries)
        get_target_property(layer ${name} SV_LAYER)
        get_target_property(area ${name} SV_AREA)
        list(FIND SV_LAYERS ${layer} layer_rank)
        get_target_property(links ${name} LINK_LIBRARIES)
        foreach(dep IN LISTS links)
            if(NOT TARGET ${dep})
                continue()
            endif()
            get_target_property(dep_layer ${dep} SV_LAYER)
            if(NOT dep_layer)
                continue()
            endif()
            get_target_property(dep_area ${dep} SV_AREA)
            list(FIND SV_LAYERS ${dep_layer} dep_layer_rank)
            _sv_area_order(${layer} order)
            list(FIND order ${area} area_rank)
            list(FIND order ${dep_area} dep_area_rank)
            if(dep_layer_rank GREATER layer_rank)
                string(APPEND faults "\n  ${name} (${layer}) links ${dep} of the higher layer"
                                     " ${dep_layer}")
            elseif(area_rank GREATER_EQUAL 0 AND dep_area_rank GREATER area_rank)
                string(APPEND faults "\n  ${name} (area ${area}) links ${dep} of the higher"
                                     " area ${dep_area}")
            endif()
        endforeach()
    endforeach()
    if(faults)
        message(FATAL_ERROR "Layer check: libraries may only link downwards:${faults}")
    endif()
endfunction()

# At the end of the directory that includes this file (the top one), when every library and link is known.
cmake_language(DEFER CALL sv_check_layers)
