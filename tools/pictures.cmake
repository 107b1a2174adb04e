# The magazine's pictures: three gallery GIFs for the data file and the intro PCX, which the
# program carries inside itself. Two are rendered by our own generator at build time, two are
# drawn by hand as pixel maps in assets/pictures/.
find_package(Threads REQUIRED)

# The pixel-map reader, also for the tests.
add_library(orlek_pixmap STATIC pictures/pixmap.cpp)
target_include_directories(orlek_pixmap PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

set(pictures_drawn ${CMAKE_SOURCE_DIR}/assets/pictures)
add_executable(pictures
    pictures/main.cpp
    pictures/render.cpp
    pictures/quantize.cpp
    pictures/writers.cpp
    pictures/chamber.cpp
    pictures/spirit.cpp)
target_link_libraries(pictures PRIVATE orlek_pixmap orlek_tools_common GIF::GIF Threads::Threads)
target_compile_definitions(pictures PRIVATE PICTURES_SOURCE_DIR="${pictures_drawn}")
# The renders take seconds with optimisation and minutes without; build the tool optimised
# whatever the build type.
target_compile_options(pictures PRIVATE -O2)

set(picture_gifs)
foreach(name chamber scehne spirit)
    set(out ${ORLEK_GEN}/items/${name}.gif)
    add_custom_command(
        OUTPUT ${out}
        COMMAND pictures ${name} ${out}
        DEPENDS pictures ${pictures_drawn}/scehne.pix
        COMMENT "Rendering ${name}.gif"
        VERBATIM)
    list(APPEND picture_gifs ${out})
endforeach()
add_custom_command(
    OUTPUT ${ORLEK_GEN}/intro.pcx
    COMMAND pictures title ${ORLEK_GEN}/intro.pcx
    DEPENDS pictures ${pictures_drawn}/intro.pix
    COMMENT "Rendering intro.pcx"
    VERBATIM)

orlek_embed(intro_pcx ${ORLEK_GEN}/intro.pcx)

add_custom_target(picture_items ALL
    DEPENDS ${picture_gifs} ${ORLEK_GEN}/intro.pcx ${ORLEK_GEN}/embed_intro_pcx.cpp)
set_property(GLOBAL APPEND PROPERTY ORLEK_DATA_ITEMS ${picture_gifs})
set_property(GLOBAL APPEND PROPERTY ORLEK_TEST_DEPENDS picture_items)

# Previews for the docs: `cmake --build build --target picture_previews` writes PNGs into
# docs/pictures/ in the source tree (they are committed, so this is not part of ALL).
add_custom_target(picture_previews
    COMMAND pictures chamber ${CMAKE_BINARY_DIR}/chamber.gif ${CMAKE_SOURCE_DIR}/docs/pictures/chamber.png
    COMMAND pictures scehne ${CMAKE_BINARY_DIR}/scehne.gif ${CMAKE_SOURCE_DIR}/docs/pictures/scehne.png
    COMMAND pictures spirit ${CMAKE_BINARY_DIR}/spirit.gif ${CMAKE_SOURCE_DIR}/docs/pictures/spirit.png
    COMMAND pictures title ${CMAKE_BINARY_DIR}/intro.pcx ${CMAKE_SOURCE_DIR}/docs/pictures/intro.png
    DEPENDS pictures
    VERBATIM)
