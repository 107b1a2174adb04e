# Screen fonts: four 8x16 VGA fonts built from Debian's console fonts (console-setup-linux)
# by our converter, then embedded as assets::font_rom, font_burning, font_medieval and
# font_broadway (4096 bytes each).
set(ORLEK_CONSOLEFONTS /usr/share/consolefonts CACHE PATH "Directory of the PSF console fonts")

add_executable(mkfont fonts/mkfont.cpp fonts/blocks.cpp fonts/overrides.cpp
    fonts/styles.cpp)
target_link_libraries(mkfont PRIVATE orlek_tools_common)
add_executable(fontsheet fonts/fontsheet.cpp)
target_link_libraries(fontsheet PRIVATE orlek_tools_common)

set(font_dir ${ORLEK_GEN}/fonts)
file(MAKE_DIRECTORY ${font_dir})
set(font_assets ${CMAKE_SOURCE_DIR}/assets/fonts)

# orlek_font(NAME ARGS...): ARGS are mkfont's options and sources (relative to the console
# font directory); override files named in ARGS are dependencies.
function(orlek_font name)
    set(args)
    set(deps mkfont)
    set(next_is_file FALSE)
    foreach(a ${ARGN})
        if(a MATCHES "^--")
            list(APPEND args ${a})
            set(next_is_file FALSE)
            if(a STREQUAL "--overrides" OR a STREQUAL "--drawn")
                set(next_is_file TRUE)
            endif()
        elseif(next_is_file)
            list(APPEND args ${font_assets}/${a})
            list(APPEND deps ${font_assets}/${a})
            set(next_is_file FALSE)
        elseif(a MATCHES "\\.psf")
            list(APPEND args ${ORLEK_CONSOLEFONTS}/${a})
        else()
            list(APPEND args ${a})
        endif()
    endforeach()
    add_custom_command(
        OUTPUT ${font_dir}/${name}.bin
        COMMAND mkfont ${font_dir}/${name}.bin ${args}
        DEPENDS ${deps}
        COMMENT "Building font ${name}"
        VERBATIM)
    orlek_embed(${name} ${font_dir}/${name}.bin)
    set_property(GLOBAL APPEND PROPERTY ORLEK_FONT_FILES ${font_dir}/${name}.bin)
    set_property(GLOBAL APPEND PROPERTY ORLEK_FONT_SOURCES ${ORLEK_GEN}/embed_${name}.cpp)
endfunction()

orlek_font(font_rom --rom
    FullCyrSlav-VGA16.psf.gz FullGreek-VGA16.psf.gz Uni2-VGA16.psf.gz)
orlek_font(font_burning --style burning --drawn burning.txt
    FullGreek-Terminus16.psf.gz Uni2-Terminus16.psf.gz)
orlek_font(font_medieval --style medieval --overrides medieval.txt
    FullGreek-Fixed16.psf.gz Uni2-Fixed16.psf.gz)
orlek_font(font_broadway --style broadway
    FullGreek-Terminus16.psf.gz Uni2-Terminus16.psf.gz)

get_property(font_files GLOBAL PROPERTY ORLEK_FONT_FILES)
get_property(font_sources GLOBAL PROPERTY ORLEK_FONT_SOURCES)
add_custom_target(fonts ALL DEPENDS ${font_files} ${font_sources})
set_property(GLOBAL APPEND PROPERTY ORLEK_TEST_DEPENDS fonts)

# The PNG sheets under docs/fonts are made on request: cmake --build build -t font_sheets
set(sheet_commands)
foreach(f ${font_files})
    get_filename_component(stem ${f} NAME_WE)
    string(REGEX REPLACE "^font_" "" stem ${stem})
    list(APPEND sheet_commands COMMAND fontsheet ${f} ${CMAKE_SOURCE_DIR}/docs/fonts/${stem}.png)
    list(APPEND sheet_commands
        COMMAND fontsheet ${f} ${CMAKE_SOURCE_DIR}/docs/fonts/${stem}_page.png page)
endforeach()
add_custom_target(font_sheets ${sheet_commands} DEPENDS fontsheet ${font_files}
    COMMENT "Drawing font sheets into docs/fonts" VERBATIM)
