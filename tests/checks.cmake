# Checks of the tree itself rather than of the program.
add_test(NAME check.ctest_names_are_readable
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ctest_names.sh ${CMAKE_BINARY_DIR})
add_test(NAME check.sources_match_clang_format
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/format_check.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(check.sources_match_clang_format PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME check.run_sh_keeps_the_callers_relative_paths
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/run_sh_paths.sh ${CMAKE_SOURCE_DIR})
add_test(NAME check.run_sh_announces_the_first_build_and_shows_its_progress
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/run_sh_first_build.sh ${CMAKE_SOURCE_DIR})
add_test(NAME check.no_merge_conflict_markers_are_left
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/conflict_markers.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(check.no_merge_conflict_markers_are_left PROPERTIES SKIP_RETURN_CODE 77)
