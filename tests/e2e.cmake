# A small window program that idles in a pulsing text screen, for bench/idle_cpu.sh, and runs
# of it that check how the frontends start and end.
add_executable(orlek_idle ${CMAKE_SOURCE_DIR}/bench/idle_pulse.cpp)
target_link_libraries(orlek_idle PRIVATE orlek_units orlek_window)
set_target_properties(orlek_idle PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Headless with an empty script: the program idles, so the run stops 60 s of machine time on
# with "script ended" and exit code 124.
add_test(NAME e2e.headless_idle_ends_with_script_ended
    COMMAND sh -c "ORLEK_FRONTEND=headless ORLEK_SCRIPT=/dev/null \"$0\"; test $? -eq 124"
        $<TARGET_FILE:orlek_idle>)
# Without a display the window frontend says in one line how to run headless.
add_test(NAME e2e.window_without_display_points_to_headless
    COMMAND env -u DISPLAY -u WAYLAND_DISPLAY ORLEK_FRONTEND=window $<TARGET_FILE:orlek_idle>)
set_tests_properties(e2e.window_without_display_points_to_headless PROPERTIES
    PASS_REGULAR_EXPRESSION "ORLEK_FRONTEND=headless")
# Unknown values of the controls are refused with a one-line message.
add_test(NAME e2e.unknown_frontend_is_refused
    COMMAND env ORLEK_FRONTEND=vga $<TARGET_FILE:orlek_idle>)
set_tests_properties(e2e.unknown_frontend_is_refused PROPERTIES
    PASS_REGULAR_EXPRESSION "ORLEK_FRONTEND must be")
# The art viewer starts its window the same way, and says so under its own name.
add_test(NAME e2e.viewer_window_without_display_speaks_as_orlek_view
    COMMAND env -u DISPLAY -u WAYLAND_DISPLAY ORLEK_FRONTEND=window $<TARGET_FILE:orlek-view>
        ${CMAKE_SOURCE_DIR}/docs/viewer/example.ans)
set_tests_properties(e2e.viewer_window_without_display_speaks_as_orlek_view PROPERTIES
    PASS_REGULAR_EXPRESSION "orlek-view: no display to open a window on"
    FAIL_REGULAR_EXPRESSION "orlek2:")
# A signal while the viewer makes its files ends it with the signal, a crash kills it, and
# neither leaves any of them.
add_test(NAME e2e.viewer_ends_on_signals_and_leaves_no_output
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/viewer_signals.sh $<TARGET_FILE:orlek-view>)
set_tests_properties(e2e.headless_idle_ends_with_script_ended
    e2e.viewer_ends_on_signals_and_leaves_no_output
    e2e.window_without_display_points_to_headless e2e.unknown_frontend_is_refused
    e2e.viewer_window_without_display_speaks_as_orlek_view PROPERTIES TIMEOUT 30)
