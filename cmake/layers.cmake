# The program's layers: one static library per folder of src/, lowest first. A library sees
# the headers of its own folder and of the libraries it links (its layers below), and nothing
# else, so a header of a higher layer is "No such file" to it and an upward include does not
# build. Each folder is reached as "folder/name.h" through a directory of the build tree that
# holds a link to that folder alone.
#
#   assets                                 the data the program carries (fonts, pages, ...)
#   pc                 assets              the emulated PC
#   screen             pc                  palette, text screen, console, fonts, drawing
#   ansi sound effects screen              ANSI art; sound set-up and player; intro, scroller
#   content            ansi sound          data file, sections, article viewer, options box
#   pictures           content             GIF, VESA, gallery, marquee, page viewer
#   shell              pictures effects    start-up, main menu, "Other stuff", quit dialog
#   magazine           shell               one reset of every unit's state (tests)
#   frontend           pc                  the hosts that run the machine
#   viewer             ansi frontend       orlek-view
#
# Before orlek_add_layers(), the including build sets ORLEK_SRC (the src/ folder) and, where
# it differs by platform, ORLEK_<layer>_SOURCES (extra sources), ORLEK_<layer>_EXCLUDE (file
# names of the folder left out) and ORLEK_<layer>_LIBS (outside libraries).

# A directory that holds only a link named `link` to `target`.
function(orlek_layer_root name target link)
    set(root ${CMAKE_BINARY_DIR}/layers/${name})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${target} ${root}/${link} SYMBOLIC)
    set(layer_root ${root} PARENT_SCOPE)
endfunction()

# orlek_layer(NAME [DEPENDS LAYER...]): the library orlek_NAME of src/NAME/*.cpp.
function(orlek_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS")
    set(folder ${ORLEK_SRC}/${name})
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    foreach(file ${ORLEK_${name}_EXCLUDE})
        list(REMOVE_ITEM sources ${folder}/${file})
    endforeach()
    add_library(orlek_${name} STATIC ${sources} ${ORLEK_${name}_SOURCES})
    orlek_layer_root(${name} ${folder} ${name})
    target_include_directories(orlek_${name} PUBLIC ${layer_root})
    list(TRANSFORM arg_DEPENDS PREPEND orlek_)
    target_link_libraries(orlek_${name} PUBLIC ${arg_DEPENDS} ${ORLEK_${name}_LIBS})
endfunction()

function(orlek_add_layers)
    orlek_layer(assets)
    orlek_layer(pc DEPENDS assets)
    orlek_layer(screen DEPENDS pc)
    orlek_layer(ansi DEPENDS screen)
    orlek_layer(sound DEPENDS screen)
    orlek_layer(effects DEPENDS screen)
    orlek_layer(content DEPENDS ansi sound)
    orlek_layer(pictures DEPENDS content)
    orlek_layer(shell DEPENDS pictures effects)
    orlek_layer(frontend DEPENDS pc)
    orlek_layer(viewer DEPENDS ansi frontend)

    # magazine.cpp resets every unit, so it sits above them all.
    add_library(orlek_magazine STATIC ${ORLEK_SRC}/magazine.cpp)
    orlek_layer_root(magazine ${ORLEK_SRC}/magazine.h magazine.h)
    target_include_directories(orlek_magazine PUBLIC ${layer_root})
    target_link_libraries(orlek_magazine PUBLIC orlek_shell)

    # The whole magazine, for the programs, tests, benchmarks and fuzzers that run it.
    add_library(orlek_units INTERFACE)
    target_link_libraries(orlek_units INTERFACE orlek_magazine)
endfunction()
