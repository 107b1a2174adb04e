# The installed tree (cmake --install into a temporary prefix) and the Debian package.
add_test(NAME install.installed_magazine_finds_its_data_and_saves_under_xdg_data_home
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install_check.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
set_tests_properties(install.installed_magazine_finds_its_data_and_saves_under_xdg_data_home
    PROPERTIES TIMEOUT 120)
add_test(NAME install.debian_package_holds_the_tree_and_its_library_dependencies
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_check.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
# cpack builds the tree's "all" before it installs: anything it finds out of date is linked
# again under the feet of the tests that run the programs, so it runs alone.
set_tests_properties(install.debian_package_holds_the_tree_and_its_library_dependencies
    PROPERTIES TIMEOUT 180 SKIP_RETURN_CODE 77 RUN_SERIAL TRUE)
