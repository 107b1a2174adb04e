# Stored text screens: assets/screens/NAME.scr (editable source) -> crunched bytes, embedded
# as assets::screen_NAME. The tool checks each result decodes back to its source.
add_executable(screens ${CMAKE_CURRENT_SOURCE_DIR}/screens/screens.cpp)
target_include_directories(screens PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_sources(screens PRIVATE ${CMAKE_SOURCE_DIR}/src/screen/crunched.cpp)
target_link_libraries(screens PRIVATE orlek_tools_common)

set(screen_outputs)
foreach(name title section gallery viewer)
    set(source ${CMAKE_SOURCE_DIR}/assets/screens/${name}.scr)
    set(crunched ${ORLEK_GEN}/screens/${name}.bin)
    add_custom_command(
        OUTPUT ${crunched}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ORLEK_GEN}/screens
        COMMAND screens ${source} ${crunched}
        DEPENDS screens ${source}
        COMMENT "Crunching screen ${name}"
        VERBATIM)
    orlek_embed(screen_${name} ${crunched})
    list(APPEND screen_outputs ${crunched} ${ORLEK_GEN}/embed_screen_${name}.cpp)
endforeach()
add_custom_target(screen_assets ALL DEPENDS ${screen_outputs})
set_property(GLOBAL APPEND PROPERTY ORLEK_TEST_DEPENDS screen_assets)

# Previews for looking at the art (not part of the build): cmake --build build -t screen_previews
set(preview_font /usr/share/consolefonts/FullGreek-VGA16.psf.gz)
set(screen_previews)
foreach(name title section gallery viewer)
    set(png ${CMAKE_SOURCE_DIR}/docs/screens/${name}.png)
    # The colours each screen is shown in by the magazine (its DAC changes).
    set(dac_title --dac 1=55,55,11)
    set(dac_section --dac 1=55,0,0)
    set(dac_gallery --dac 1=55,55,11 --dac 3=63,63,63)
    set(dac_viewer --dac 1=0,0,42 --dac 3=0,42,42 --dac 4=55,0,0)
    add_custom_command(
        OUTPUT ${png}
        COMMAND screens ${CMAKE_SOURCE_DIR}/assets/screens/${name}.scr
                ${CMAKE_CURRENT_BINARY_DIR}/${name}.preview.bin --preview ${png} ${preview_font}
                ${dac_${name}}
        DEPENDS screens ${CMAKE_SOURCE_DIR}/assets/screens/${name}.scr
        VERBATIM)
    list(APPEND screen_previews ${png})
endforeach()
add_custom_target(screen_previews DEPENDS ${screen_previews})
