# The two background tunes: make_s3m composes each module from its text source in
# assets/music/ and writes it as a data-file item.
add_library(orlek_s3m STATIC
    ${CMAKE_CURRENT_SOURCE_DIR}/music/s3m_writer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/music/synth.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/music/song.cpp)
target_include_directories(orlek_s3m PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

add_executable(make_s3m ${CMAKE_CURRENT_SOURCE_DIR}/music/make_s3m.cpp)
target_link_libraries(make_s3m PRIVATE orlek_s3m)
target_include_directories(make_s3m PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/music)

set(music_items)
foreach(pair "tune1;fuckd.s3m" "tune2;galaxy.s3m")
    list(GET pair 0 source)
    list(GET pair 1 item)
    set(in ${CMAKE_SOURCE_DIR}/assets/music/${source}.txt)
    set(out ${ORLEK_GEN}/items/${item})
    add_custom_command(
        OUTPUT ${out}
        COMMAND make_s3m ${in} ${out}
        DEPENDS make_s3m ${in}
        COMMENT "Composing ${item}"
        VERBATIM)
    list(APPEND music_items ${out})
endforeach()
add_custom_target(music_items ALL DEPENDS ${music_items})
set_property(GLOBAL APPEND PROPERTY ORLEK_DATA_ITEMS ${music_items})
set_property(GLOBAL APPEND PROPERTY ORLEK_TEST_DEPENDS music_items)


# Figures of the two tunes (not part of ALL): cmake --build build -t music_figures
# prints repeats, levels and low end of one pass of each and leaves it as a WAV beside it.
add_library(orlek_tune_figures STATIC ${CMAKE_CURRENT_SOURCE_DIR}/music/tune_figures.cpp)
target_include_directories(orlek_tune_figures PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(orlek_tune_figures PUBLIC PkgConfig::XMP)
add_executable(measure_tune ${CMAKE_CURRENT_SOURCE_DIR}/music/measure_tune.cpp)
target_link_libraries(measure_tune PRIVATE orlek_tune_figures)
add_custom_target(music_figures
    COMMAND measure_tune ${ORLEK_GEN}/items/fuckd.s3m --break 10-11 --lead 5,6 --bass 4
            --hats 2 --wav ${ORLEK_GEN}/fuckd.wav
    COMMAND measure_tune ${ORLEK_GEN}/items/galaxy.s3m --break 8-9 --lead 1,2 --bass 5
            --hats 7 --wav ${ORLEK_GEN}/galaxy.wav
    DEPENDS measure_tune music_items
    VERBATIM)
