# The data file orlek#2.dat: the tool that packs it, and the build step that packs it from
# content/texts and the items the other areas make. Whatever is not made yet is filled in with
# placeholders, so that every build yields a data file the magazine can run on.
add_executable(orlek-dat
    ${CMAKE_CURRENT_LIST_DIR}/datafile/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/datafile/texts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/datafile/placeholders.cpp)
target_include_directories(orlek-dat PRIVATE ${CMAKE_SOURCE_DIR}/src)

# The tool owns the table of texts and items: it fills in a placeholder for whatever is not
# made yet (and says which at build time), so that CMake needs to know no names.
set(texts_dir ${CMAKE_SOURCE_DIR}/content/texts)
file(GLOB real_texts CONFIGURE_DEPENDS ${texts_dir}/*.txt)
get_property(data_items GLOBAL PROPERTY ORLEK_DATA_ITEMS)
set(item_args)
foreach(item ${data_items})
    get_filename_component(item_name ${item} NAME)
    list(APPEND item_args --item ${item_name}=${item})
endforeach()

# CMake allows no '#' in an OUTPUT, so the data file is made under a stamp file.
set(data_file "${CMAKE_BINARY_DIR}/orlek#2.dat")
set(data_stamp ${CMAKE_BINARY_DIR}/orlek2-dat.stamp)
add_custom_command(OUTPUT ${data_stamp}
    COMMAND orlek-dat build --texts ${texts_dir} ${item_args} --placeholders -o ${data_file}
    COMMAND ${CMAKE_COMMAND} -E touch ${data_stamp}
    DEPENDS orlek-dat ${real_texts} ${data_items}
    COMMENT "Packing orlek#2.dat"
    VERBATIM)
add_custom_target(datafile ALL DEPENDS ${data_stamp})
# The items' own targets make them. Waiting for those keeps a parallel build from running an
# item's command a second time for this target while the first still writes the file, which
# packed a half-written picture.
get_property(item_targets GLOBAL PROPERTY ORLEK_TEST_DEPENDS)
if(item_targets)
    add_dependencies(datafile ${item_targets})
endif()
set_property(GLOBAL APPEND PROPERTY ORLEK_TEST_DEPENDS datafile)
