# The Debian package (cpack -G DEB in the build folder): the /usr layout of `cmake --install`, its
# dependencies found by dpkg-shlibdeps, the copyright file and the compressed changelog.

set(SOMNARA_DOC_DIR share/doc/somnara)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${SOMNARA_DOC_DIR})
set(SOMNARA_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(OUTPUT ${SOMNARA_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/packaging/changelog
    ${SOMNARA_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${SOMNARA_CHANGELOG})
install(FILES ${SOMNARA_CHANGELOG} DESTINATION ${SOMNARA_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME somnara)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "The Somnara developers <somnara@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://example.org/somnara)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen-saver modules and programs for X11 desktops")
set(CPACK_PACKAGE_DESCRIPTION "Eleven screen-saver modules with the somnara host, which runs,
configures and records them, and one screen-saver program per module for
XScreenSaver, xfce4-screensaver, mate-screensaver and xsecurelock, with
their configuration files and desktop entries.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
