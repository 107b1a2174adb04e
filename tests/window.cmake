# The window frontend under Xvfb against the headless one (about 10 s of wall time).
add_test(NAME e2e.window_shows_what_headless_shows
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window_matches_headless.sh ${CMAKE_BINARY_DIR})
set_tests_properties(e2e.window_shows_what_headless_shows PROPERTIES
    TIMEOUT 120 SKIP_RETURN_CODE 77)
# Stopped and continued, or terminated while stopped, a window run never freezes (about 15 s).
add_test(NAME e2e.window_survives_a_stall_and_ends_on_sigterm
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window_freeze.sh ${CMAKE_BINARY_DIR})
set_tests_properties(e2e.window_survives_a_stall_and_ends_on_sigterm PROPERTIES
    TIMEOUT 120 SKIP_RETURN_CODE 77)

# Every signal that ends a program, a crash, and the window destroyed from outside, each while a
# gallery picture shows: nothing left, the recording whole (about 20 s).
add_test(NAME e2e.window_ends_cleanly_on_every_signal_during_a_picture
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window_signals.sh ${CMAKE_BINARY_DIR})
set_tests_properties(e2e.window_ends_cleanly_on_every_signal_during_a_picture PROPERTIES
    TIMEOUT 180 SKIP_RETURN_CODE 77)

# Polling loops under the window frontend end where they end headless.
add_executable(orlek_polling_probe ${CMAKE_CURRENT_SOURCE_DIR}/polling_probe.cpp)
target_link_libraries(orlek_polling_probe PRIVATE orlek_units orlek_window)
set_target_properties(orlek_polling_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_test(NAME e2e.window_polling_ends_where_headless_does
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window_polls.sh ${CMAKE_BINARY_DIR})
set_tests_properties(e2e.window_polling_ends_where_headless_does PROPERTIES
    TIMEOUT 60 SKIP_RETURN_CODE 77)

# Real key taps in the window: one before a long delay types once; a short one is held until
# a menu can see it; one during a picture that changes at every frame is seen.
foreach(mode repeat tap moving)
    if(mode STREQUAL "repeat")
        set(name e2e.window_key_tap_before_a_delay_types_once)
    elseif(mode STREQUAL "tap")
        set(name e2e.window_short_key_tap_is_held_until_a_menu_reads_it)
    else()
        set(name e2e.window_key_is_seen_while_the_picture_changes_at_every_frame)
    endif()
    add_test(NAME ${name}
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window_key_tap.sh ${CMAKE_BINARY_DIR} ${mode})
    set_tests_properties(${name} PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)
endforeach()

# F12 in the window writes the native shot and the 4:3 one beside it.
add_test(NAME e2e.window_f12_writes_the_native_and_the_4x3_shot
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window_f12_shot.sh ${CMAKE_BINARY_DIR})
set_tests_properties(e2e.window_f12_writes_the_native_and_the_4x3_shot PROPERTIES
    TIMEOUT 60 SKIP_RETURN_CODE 77)

# The sound device's own stream, against servers that are missing or never answer.
add_executable(orlek_sound_device_tests ${CMAKE_CURRENT_SOURCE_DIR}/sound_device/pulse_audio_test.cpp)
target_include_directories(orlek_sound_device_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(orlek_sound_device_tests PRIVATE orlek_window GTest::gtest_main)
gtest_discover_tests(orlek_sound_device_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

# The window's own picture put into an X window: small and large rectangles, with and without
# memory shared with the server (a private Xvfb; skipped without one).
add_executable(orlek_x11_image_tests ${CMAKE_CURRENT_SOURCE_DIR}/x11_image/x11_image_test.cpp)
target_link_libraries(orlek_x11_image_tests PRIVATE orlek_window PkgConfig::X11 GTest::gtest_main)
gtest_discover_tests(orlek_x11_image_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

# The pixels the X server holds for the window are those of the shot F12 writes (a gallery
# picture; about 25 s).
add_executable(orlek_window_grab ${CMAKE_CURRENT_SOURCE_DIR}/window_grab.cpp)
target_include_directories(orlek_window_grab PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(orlek_window_grab PRIVATE ORLEK_BINARY_DIR="${CMAKE_BINARY_DIR}")
target_link_libraries(orlek_window_grab PRIVATE PkgConfig::X11 PNG::PNG)
set_target_properties(orlek_window_grab PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_test(NAME e2e.window_shows_on_screen_the_picture_it_drew
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window_shows_the_picture.sh ${CMAKE_BINARY_DIR})
set_tests_properties(e2e.window_shows_on_screen_the_picture_it_drew PROPERTIES
    TIMEOUT 120 SKIP_RETURN_CODE 77)
