# The browser build: compiled with emscripten (web/build.sh) when the suite runs, then its
# node-linked program set beside the native one. Without emscripten the checks report
# themselves skipped.
find_program(ORLEK_EMXX em++)
find_program(ORLEK_NODE node)
find_program(ORLEK_CURL curl)
find_program(ORLEK_DPKG_SOURCE dpkg-source)
if(ORLEK_EMXX AND ORLEK_NODE AND ORLEK_CURL AND ORLEK_DPKG_SOURCE)
    set(web_work ${CMAKE_BINARY_DIR}/web)
    add_test(NAME web.build
        COMMAND ${CMAKE_SOURCE_DIR}/web/build.sh ${CMAKE_BINARY_DIR} ${web_work} ${web_work}/page)
    set_tests_properties(web.build PROPERTIES FIXTURES_SETUP web_build TIMEOUT 1200)

    add_executable(orlek_web_tests ${CMAKE_CURRENT_LIST_DIR}/web/node_matches_native_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/support/e2e.cpp)
    # The machine's screen sizes (pc/vga.h) for the shots; nothing of it is linked.
    target_include_directories(orlek_web_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}
        $<TARGET_PROPERTY:orlek_pc,INTERFACE_INCLUDE_DIRECTORIES>)
    target_link_libraries(orlek_web_tests PRIVATE GTest::gtest_main PNG::PNG)
    target_compile_definitions(orlek_web_tests PRIVATE
        ORLEK_BINARY_DIR="${CMAKE_BINARY_DIR}"
        ORLEK_NODE="${ORLEK_NODE}"
        ORLEK_WEB_NODE_JS="${web_work}/cmake/orlek2-node.js")
    add_dependencies(orlek_web_tests orlek2)
    gtest_discover_tests(orlek_web_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
        TEST_PREFIX web.node. PROPERTIES FIXTURES_REQUIRED web_build TIMEOUT 300)

    # The page in headless Chromium against the native shots (about 25 s of wall time).
    add_executable(orlek_web_browser_script ${CMAKE_CURRENT_LIST_DIR}/web/browser_script.cpp)
    target_include_directories(orlek_web_browser_script PRIVATE ${CMAKE_CURRENT_LIST_DIR}
        $<TARGET_PROPERTY:orlek_pc,INTERFACE_INCLUDE_DIRECTORIES>)
    add_test(NAME web.browser_shows_what_native_shows
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/web/browser_matches_native.sh ${CMAKE_BINARY_DIR}
            ${web_work}/page $<TARGET_FILE:orlek_web_browser_script>)
    set_tests_properties(web.browser_shows_what_native_shows PROPERTIES
        FIXTURES_REQUIRED web_build TIMEOUT 180 SKIP_RETURN_CODE 77)

    # The page's clock after a stall and a hidden tab (about 50 s of wall time: the end
    # scroller in full), and its hold of a short tap.
    add_test(NAME web.page_keeps_time_after_a_stall_and_a_hidden_tab
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/web/page_pacing.sh ${web_work}/page
            $<TARGET_FILE:orlek_web_browser_script> clock)
    add_test(NAME web.page_holds_a_short_tap_until_the_menu_sees_it
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/web/page_pacing.sh ${web_work}/page
            $<TARGET_FILE:orlek_web_browser_script> tap)
    set_tests_properties(web.page_keeps_time_after_a_stall_and_a_hidden_tab
        web.page_holds_a_short_tap_until_the_menu_sees_it PROPERTIES
        FIXTURES_REQUIRED web_build TIMEOUT 180 SKIP_RETURN_CODE 77)
    # It compares the page's wall clock with machine time: alone on the machine, so that the
    # lag it measures is the stall it makes and not a neighbour's load.
    set_tests_properties(web.page_keeps_time_after_a_stall_and_a_hidden_tab PROPERTIES
        RUN_SERIAL TRUE)

    # The sound configuration kept in IndexedDB across a reload (about 15 s of wall time).
    add_test(NAME web.page_keeps_the_configuration_across_a_reload
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/web/page_keeps_files.sh ${web_work}/page)
    set_tests_properties(web.page_keeps_the_configuration_across_a_reload PROPERTIES
        FIXTURES_REQUIRED web_build TIMEOUT 120 SKIP_RETURN_CODE 77)
else()
    add_test(NAME web.skipped_without_emscripten COMMAND sh -c
        "echo 'web build skipped: it needs em++, node, curl and dpkg-source; sudo tools/install-deps.sh --web installs them'; exit 77")
    set_tests_properties(web.skipped_without_emscripten PROPERTIES SKIP_RETURN_CODE 77)
endif()
