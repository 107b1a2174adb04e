# The window frontend under Xvfb against the headless one (about 10 s of wall time).
add_test(NAME e2e.window_shows_what_headless_shows
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window_matches_headless.sh ${CMAKE_BINARY_DIR})
set_tests_properties(e2e.window_shows_what_headless_shows PROPERTIES
    TIMEOUT 120 SKIP_RETURN_CODE 77)
