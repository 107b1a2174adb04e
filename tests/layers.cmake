# The layers hold: a unit that includes a header of a layer above it, or of a sibling it does
# not link, does not build. Each probe is a one-line source in a library that links one layer;
# CTest builds it and expects the compiler to miss the header. The probes of what a layer may
# include build as well, which shows the probes themselves are sound.
set(layer_probes_dir ${CMAKE_CURRENT_BINARY_DIR}/layer_probes)

# orlek_layer_probe(TEST_NAME LAYER HEADER): TEST_NAME passes when orlek_LAYER cannot see HEADER,
# or, with ALLOWED, when it can.
function(orlek_layer_probe test layer header)
    cmake_parse_arguments(PARSE_ARGV 3 arg "ALLOWED" "" "")
    set(probe layer_probe_${test})
    file(CONFIGURE OUTPUT ${layer_probes_dir}/${probe}.cpp CONTENT "#include \"${header}\"\n")
    add_library(${probe} OBJECT EXCLUDE_FROM_ALL ${layer_probes_dir}/${probe}.cpp)
    target_link_libraries(${probe} PRIVATE orlek_${layer})
    add_test(NAME layers.${test}
        COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${probe})
    # The probes share the build tree with each other.
    set_tests_properties(layers.${test} PROPERTIES RESOURCE_LOCK orlek_build_tree)
    if(NOT arg_ALLOWED)
        string(REPLACE "." "\\." pattern ${header})
        # GCC: "fatal error: a/b.h: No such file"; clang: "fatal error: 'a/b.h' file not found".
        set_tests_properties(layers.${test} PROPERTIES
            PASS_REGULAR_EXPRESSION "${pattern}: No such file|'${pattern}' file not found")
    endif()
endfunction()

orlek_layer_probe(pc_cannot_include_screen pc screen/text.h)
orlek_layer_probe(screen_cannot_include_content screen content/options.h)
orlek_layer_probe(ansi_cannot_include_sound ansi sound/library.h)
orlek_layer_probe(sound_cannot_include_content sound content/datafile.h)
orlek_layer_probe(effects_cannot_include_content effects content/options.h)
orlek_layer_probe(content_cannot_include_pictures content pictures/gallery.h)
orlek_layer_probe(content_cannot_include_shell content shell/main_menu.h)
orlek_layer_probe(pictures_cannot_include_shell pictures shell/other_stuff.h)
orlek_layer_probe(frontend_cannot_include_shell frontend shell/startup.h)
orlek_layer_probe(frontend_cannot_include_screen frontend screen/text.h)
orlek_layer_probe(viewer_cannot_include_content viewer content/options.h)
orlek_layer_probe(shell_can_include_pictures shell pictures/gallery.h ALLOWED)
orlek_layer_probe(shell_can_include_the_machine shell pc/vga.h ALLOWED)
orlek_layer_probe(pictures_can_include_content pictures content/options.h ALLOWED)
orlek_layer_probe(viewer_can_include_the_frontend viewer frontend/run.h ALLOWED)

add_test(NAME layers.includes_do_not_climb_out_of_their_folder
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/layers_includes.sh ${CMAKE_SOURCE_DIR})
