# What `cmake --install` puts where (GNUInstallDirs), and the Debian package CPack makes of
# it (`cpack -G DEB` in the build folder). Only the two programs and what a desktop needs to
# offer them are installed; the build-time tools, tests and benchmarks are not.
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
set(ORLEK_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/orlek2)
set(app_id org.orlekofthevyrn.Orlek2)
set(viewer_id org.orlekofthevyrn.OrlekView)

install(TARGETS orlek2 orlek-view RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${CMAKE_BINARY_DIR}/orlek#2.dat" DESTINATION ${CMAKE_INSTALL_DATADIR}/orlek2)

# The man pages carry the version and the data folder; they are installed compressed, as
# man finds them either way and Debian asks for it.
set(man_pages)
foreach(page orlek2.6 orlek-view.1)
    configure_file(${packaging}/${page}.in ${packaging_out}/${page} @ONLY)
    add_custom_command(OUTPUT ${packaging_out}/${page}.gz
        COMMAND gzip -9nc ${packaging_out}/${page} > ${packaging_out}/${page}.gz
        DEPENDS ${packaging_out}/${page}
        COMMENT "Compressing the man page ${page}")
    list(APPEND man_pages ${packaging_out}/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${packaging_out}/orlek2.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${packaging_out}/orlek-view.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The desktop menu, the file manager's openers and the software centres.
install(FILES ${packaging}/${app_id}.desktop ${packaging}/${viewer_id}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/icons/orlek2.svg ${packaging}/icons/orlek-view.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${packaging}/orlek-view.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
    RENAME orlek-view.xml)
configure_file(${packaging}/${app_id}.metainfo.xml.in ${packaging_out}/${app_id}.metainfo.xml
    @ONLY)
install(FILES ${packaging_out}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Shell completion for orlek-view. Debian's zsh reads vendor-completions; elsewhere zsh looks
# in site-functions.
install(FILES ${packaging}/completions/orlek-view.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME orlek-view)
install(FILES ${packaging}/completions/_orlek-view
    DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${packaging}/completions/orlek-view.fish
    DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# Installed straight into a prefix (not staged for a package, whose triggers do this), the
# desktop's caches are brought up to date, so that the menu and the file manager know the
# programs and the art types at once.
install(CODE [[
    if(NOT DEFINED ENV{DESTDIR} OR "$ENV{DESTDIR}" STREQUAL "")
        set(share "${CMAKE_INSTALL_PREFIX}/share")
        find_program(update_mime update-mime-database)
        find_program(update_desktop update-desktop-database)
        find_program(update_icons gtk-update-icon-cache)
        if(update_mime)
            execute_process(COMMAND ${update_mime} "${share}/mime" OUTPUT_QUIET ERROR_QUIET)
        endif()
        if(update_desktop)
            execute_process(COMMAND ${update_desktop} -q "${share}/applications" ERROR_QUIET)
        endif()
        if(update_icons AND EXISTS "${share}/icons/hicolor/index.theme")
            execute_process(COMMAND ${update_icons} -q -t "${share}/icons/hicolor" ERROR_QUIET)
        endif()
    endif()
]])

install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_command(OUTPUT ${packaging_out}/changelog.gz
    COMMAND gzip -9nc ${packaging}/changelog > ${packaging_out}/changelog.gz
    DEPENDS ${packaging}/changelog)
add_custom_target(changelog ALL DEPENDS ${packaging_out}/changelog.gz)
install(FILES ${packaging_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: orlek2_VERSION_ARCH.deb, its library dependencies from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orlek2)
set(CPACK_PACKAGE_VENDOR "Orlek developers")
set(CPACK_PACKAGE_CONTACT "Orlek developers <dev@orlek.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "demo-scene disk magazine Orlek of the VyrN #2 (1996)")
set(CPACK_PACKAGE_DESCRIPTION "The disk magazine Orlek of the VyrN #2 of 1996 rebuilt as a\n\
native program on a small emulated PC of its own: in a window, in a\n\
terminal or headless. With orlek-view, a viewer for ANSI, AVATAR,\n\
PCBoard, BIN, XBIN and other text-mode art that plays its ANSI music.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The desktop's caches (menus, icons, file types) are refreshed by dpkg's triggers of the
# packages that own them, so the package needs no scripts of its own.
include(CPack)
