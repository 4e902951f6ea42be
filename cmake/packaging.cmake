# Install layout (program, menu entry, icons) and the Debian package CPack builds from it.
include(GNUInstallDirs)

install(TARGETS tolmarin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/tolmarin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The renderer draws the icon at the sizes the hicolor theme has folders for.
foreach(size 48 64 128 256)
  install(FILES ${TOLMARIN_ASSETS_DIR}/icon/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME tolmarin.png)
endforeach()

set(CPACK_PACKAGE_NAME tolmarin)
set(CPACK_PACKAGE_VENDOR "Tolmarin developers")
set(CPACK_PACKAGE_CONTACT "Tolmarin developers <tolmarin@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animated illustration of a cam-driven valve mechanism")
# Line breaks kept short for dpkg's description format.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "A small desktop viewer for one looping 24-frame animation: four copies of\n"
  "a cam-driven valve train side by side, each set to open its valve less\n"
  "than the one to its left. The animation runs forwards or backwards, stops,\n"
  "steps a frame at a time, and follows the pointer for speed and scrubbing.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (from dpkg-dev) works out the library packages from the linked executable.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
