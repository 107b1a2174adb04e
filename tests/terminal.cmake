# The terminal frontend in tmux against the headless one (about 20 s of wall time).
add_executable(orlek_pane_check ${CMAKE_CURRENT_SOURCE_DIR}/pane_check.cpp)
target_include_directories(orlek_pane_check PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/src)
set_target_properties(orlek_pane_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_test(NAME e2e.terminal_shows_what_headless_shows
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/terminal_matches_headless.sh ${CMAKE_BINARY_DIR})
set_tests_properties(e2e.terminal_shows_what_headless_shows PROPERTIES
    TIMEOUT 180 SKIP_RETURN_CODE 77)
# Ctrl+C, Ctrl+\, every signal that ends a program, a crash signal and a suspend each leave the
# terminal as it was, no temporary item and a whole recording (about 15 s).
add_test(NAME e2e.terminal_restored_after_signals
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/terminal_signals.sh ${CMAKE_BINARY_DIR})
set_tests_properties(e2e.terminal_restored_after_signals PROPERTIES
    TIMEOUT 120 SKIP_RETURN_CODE 77)
# A terminal below 80x25 shows the whole notice in as many words as fit, down to one cell.
add_test(NAME e2e.terminal_too_small_shows_a_notice_that_fits
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/terminal_small.sh ${CMAKE_BINARY_DIR})
set_tests_properties(e2e.terminal_too_small_shows_a_notice_that_fits PROPERTIES
    TIMEOUT 120 SKIP_RETURN_CODE 77)
# orlek-view in a terminal shows the art's letters in its font's code page, and Esc ends it.
add_test(NAME e2e.viewer_terminal_shows_the_letters_of_the_arts_code_page
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/viewer_terminal.sh $<TARGET_FILE:orlek-view>)
set_tests_properties(e2e.viewer_terminal_shows_the_letters_of_the_arts_code_page PROPERTIES
    TIMEOUT 120 SKIP_RETURN_CODE 77)
# orlek-view in a terminal shows 24-bit art in its own colours.
add_test(NAME e2e.viewer_terminal_shows_24_bit_colours_exactly
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/viewer_terminal_colours.sh $<TARGET_FILE:orlek-view>)
set_tests_properties(e2e.viewer_terminal_shows_24_bit_colours_exactly PROPERTIES
    TIMEOUT 120 SKIP_RETURN_CODE 77)
# orlek-view's progress line is wiped when it is done, stopped by a signal or crashes.
add_test(NAME e2e.viewer_progress_line_wiped_on_every_ending
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/viewer_progress.sh $<TARGET_FILE:orlek-view>)
set_tests_properties(e2e.viewer_progress_line_wiped_on_every_ending PROPERTIES
    TIMEOUT 120 SKIP_RETURN_CODE 77)
