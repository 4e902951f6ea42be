# Read by cpack for each generator it runs: the Debian package also gets the install component
# `debian` (copyright, changelog, lintian overrides), which a plain install and other generators
# leave out.
if(CPACK_GENERATOR STREQUAL "DEB")
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${CPACK_TOLMARIN_DEBIAN_INSTALL})
endif()
