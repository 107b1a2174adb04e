# Pieces several tools share: PNG writing for previews and sheets, and the readers of the
# Linux console fonts (PSF) and of the C library's character maps. Area files are included in sorted order, so this library exists
# before the others link it.
add_library(orlek_tools_common STATIC
    ${CMAKE_CURRENT_LIST_DIR}/common/charmap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/common/png_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/common/psf.cpp)
# The code-page table is the program's own (src/pc/code_pages.h, header-only).
target_include_directories(orlek_tools_common PUBLIC ${CMAKE_CURRENT_LIST_DIR}
    ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(orlek_tools_common PUBLIC PNG::PNG ZLIB::ZLIB)
