# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in a build folder gives vellaro_<version>_<arch>.deb
# with Vellaro, vellaro-convert, the desktop entry, the icon, the metainfo, the
# manual pages and the guide under /usr; tests/packaging holds it to lintian.
set(CPACK_PACKAGE_NAME vellaro)
set(CPACK_PACKAGE_VENDOR "Halvik")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Debian's control file wants lines of 80 characters at most.
set(CPACK_PACKAGE_DESCRIPTION [=[Vellaro turns a text sheet of signal patterns into the 4096-byte memory
image of a signal generator, in a small window or from the command line,
with a timing diagram, a pattern editor, programmer files (Intel HEX and
S-records) and the check of a chip read back.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Halvik <support@halvik.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The shared libraries come from dpkg-shlibdeps (Debian's dpkg-dev); what Qt
# loads at run time is named here: the X11 platform plugin, Qt's French
# texts, and the font the windows are laid out for.
find_program(VELLARO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VELLARO_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-liberation")
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libc6, libstdc++6, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), qt6-qpa-plugins, qt6-translations-l10n, fonts-liberation")
endif()

# Debian keeps every package's licence at /usr/share/doc/<package>/copyright,
# and a native package's history beside it as changelog.gz.
if(UNIX AND NOT APPLE AND NOT CMAKE_CROSSCOMPILING)
    include(DebianGzip)
    set(debian_docs share/doc/${CPACK_PACKAGE_NAME})
    install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright DESTINATION ${debian_docs})
    set(changelog ${CMAKE_BINARY_DIR}/debian/changelog.gz)
    vellaro_debian_gzip(${PROJECT_SOURCE_DIR}/resources/debian/changelog ${changelog})
    add_custom_target(vellaro_debian_changelog ALL DEPENDS ${changelog})
    install(FILES ${changelog} DESTINATION ${debian_docs})
endif()

include(CPack)
