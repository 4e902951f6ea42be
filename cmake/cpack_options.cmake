# Read by cpack for each generator it runs: the Debian package gets the install component `debian`
# (copyright, changelog, lintian overrides) in place of `license` (the plain licence file), which
# a plain install and other generators have instead.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS ${CPACK_TOLMARIN_DEBIAN_INSTALL})
endif()
