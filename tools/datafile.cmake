# The data file orlek#2.dat: the tool that packs it, and the build step that packs it from
# content/texts and the items the other areas make. Whatever is not made yet is filled in with
# placeholders, so that every build yields a data file the magazine can run on.
add_executable(orlek-dat
    ${CMAKE_CURRENT_LIST_DIR}/datafile/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/datafile/texts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/datafile/placeholders.cpp)
target_include_directories(orlek-dat PRIVATE ${CMAKE_SOURCE_DIR}/src)

# The save names and entry names live in the shared headers; read them from there.
set(datafile_headers
    ${CMAKE_SOURCE_DIR}/src/content/content_directory.h
    ${CMAKE_SOURCE_DIR}/src/content/datafile_format.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${datafile_headers})
file(STRINGS ${CMAKE_SOURCE_DIR}/src/content/content_directory.h rows REGEX "^ *{[0-9]")
set(text_names)
foreach(row ${rows})
    string(REGEX MATCH "\"([^\"]+)\"}," m "${row}")
    list(APPEND text_names ${CMAKE_MATCH_1})
endforeach()
file(STRINGS ${CMAKE_SOURCE_DIR}/src/content/datafile_format.h names_line REGEX "\\.s3m\", ")
string(REGEX MATCHALL "[a-z]+\\.(s3m|gif)" item_names "${names_line}")
list(LENGTH text_names n_texts)
list(LENGTH item_names n_items)
if(NOT n_texts EQUAL 25 OR NOT n_items EQUAL 5)
    message(FATAL_ERROR "datafile.cmake: read ${n_texts} texts and ${n_items} items from the "
        "content headers, expected 25 and 5")
endif()

set(texts_dir ${CMAKE_SOURCE_DIR}/content/texts)
set(placeholder_dir ${ORLEK_GEN}/placeholders)
file(GLOB real_texts CONFIGURE_DEPENDS ${texts_dir}/*.txt)

# CMake allows no '#' in an OUTPUT, and several save names and the data file itself have one,
# so the placeholders and the data file are made under stamp files.
set(placeholder_commands)
set(placeholders)
foreach(name ${text_names})
    if(NOT EXISTS ${texts_dir}/${name})
        list(APPEND placeholder_commands
            COMMAND orlek-dat fixture-text ${name} -o ${placeholder_dir}/texts/${name})
        list(APPEND placeholders ${name})
    endif()
endforeach()

get_property(data_items GLOBAL PROPERTY ORLEK_DATA_ITEMS)
set(item_args)
set(item_files)
foreach(name ${item_names})
    set(source)
    foreach(item ${data_items})
        get_filename_component(item_name ${item} NAME)
        if(item_name STREQUAL name)
            set(source ${item})
        endif()
    endforeach()
    if(source)
        list(APPEND item_files ${source})
    else()
        set(source ${placeholder_dir}/items/${name})
        list(APPEND placeholder_commands COMMAND orlek-dat fixture-item ${name} -o ${source})
        list(APPEND placeholders ${name})
    endif()
    list(APPEND item_args --item ${name}=${source})
endforeach()

# The placeholder set is part of the stamp's name: when a text or item lands, the set changes
# and the stale placeholders are made again without it.
string(MD5 placeholder_key "${placeholders}")
set(placeholder_stamp ${placeholder_dir}/placeholders-${placeholder_key}.stamp)
add_custom_command(OUTPUT ${placeholder_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${placeholder_dir}/texts ${placeholder_dir}/items
    COMMAND ${CMAKE_COMMAND} -E make_directory ${placeholder_dir}/texts ${placeholder_dir}/items
    ${placeholder_commands}
    COMMAND ${CMAKE_COMMAND} -E touch ${placeholder_stamp}
    DEPENDS orlek-dat
    COMMENT "Making placeholders for orlek#2.dat"
    VERBATIM)
if(placeholders)
    list(JOIN placeholders " " placeholder_list)
    message(STATUS "orlek#2.dat: placeholders for ${placeholder_list}")
endif()

set(data_file "${CMAKE_BINARY_DIR}/orlek#2.dat")
set(data_stamp ${CMAKE_BINARY_DIR}/orlek2-dat.stamp)
add_custom_command(OUTPUT ${data_stamp}
    COMMAND orlek-dat build --texts ${texts_dir} --texts ${placeholder_dir}/texts ${item_args}
        -o ${data_file}
    COMMAND ${CMAKE_COMMAND} -E touch ${data_stamp}
    DEPENDS orlek-dat ${placeholder_stamp} ${real_texts} ${item_files}
    COMMENT "Packing orlek#2.dat"
    VERBATIM)
add_custom_target(datafile ALL DEPENDS ${data_stamp})
set_property(GLOBAL APPEND PROPERTY ORLEK_TEST_DEPENDS datafile)
