# Installation and the Debian package.
#   cmake --install build --prefix /usr/local     (or: cpack -G DEB in the build directory)
# bin/parlek and bin/parlek-cli; share/parlek/reference (the reference experiments, found
# by the program at ../share/parlek/reference beside its bin directory); the desktop
# entry and the icon in the places desktops look for them.
include(GNUInstallDirs)

install(TARGETS parlek-cli parlek-teacher RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(PARLEK_GUI)
    install(TARGETS parlek RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The browser edition, when it was built before this tree (scripts/web.sh).
if(EXISTS "${PARLEK_WEB_DIST}/index.html")
    install(DIRECTORY ${PARLEK_WEB_DIST}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/parlek/web)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/reference/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/parlek/reference)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/parlek.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/parlek.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Rewrites reference/*/start.lab and solution.lab from their build.txt scripts.
add_custom_target(reference-labs
    COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:parlek-cli>
            -DREFERENCE=${PROJECT_SOURCE_DIR}/reference
            -DWORK=${CMAKE_BINARY_DIR}/reference-labs
            -P ${PROJECT_SOURCE_DIR}/cmake/reference_labs.cmake
    DEPENDS parlek-cli
    COMMENT "Writing the reference labs from their build.txt scripts"
    VERBATIM)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parlek)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Parlek")
set(CPACK_PACKAGE_CONTACT "Parlek maintainers <parlek@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "classroom network lab simulator (Parlek 网络实验室)")
set(CPACK_PACKAGE_DESCRIPTION "Students place routers, switches and Linux hosts on a canvas, cable them and\n\
configure every device through a console that imitates its command line; ping and\n\
telnet are decided from the cabling and the configuration. Includes a self-test,\n\
homework submission, a command reference and reference experiments.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt platform plugins are a package of their own; the fonts show the Chinese texts
# (Zen Hei Mono is the consoles' fixed-pitch face);
# Qt's own dialogs speak Chinese with its translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wqy-microhei, fonts-wqy-zenhei, qt6-translations-l10n")
# The libraries (Qt 6, libsmbclient, libc, libstdc++) with the versions the binaries
# need come from dpkg-shlibdeps; without it they are named here.
find_program(PARLEK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(PARLEK_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
           ", libqt6core6, libqt6gui6, libqt6widgets6, libqt6network6, libqt6printsupport6,"
           " libqt6svg6, libqt6websockets6, libsmbclient, libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)
