# End-to-end runs of the magazine: the tests start the built binary beside its data file.
target_sources(orlek_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/support/e2e.cpp)
target_include_directories(orlek_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
add_dependencies(orlek_tests orlek2 datafile)
