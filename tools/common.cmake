# Pieces several tools share: PNG writing for previews and sheets. Sorted before the other
# area files, so the library exists when they link it.
add_library(orlek_tools_common STATIC ${CMAKE_CURRENT_LIST_DIR}/common/png_writer.cpp)
target_include_directories(orlek_tools_common PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(orlek_tools_common PUBLIC PNG::PNG)
