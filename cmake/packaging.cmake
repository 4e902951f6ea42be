# Install layout (program, menu entry, icons, manual page, AppStream metadata) and the Debian
# package CPack builds from it. The files only Debian wants (its copyright format, its changelog,
# the lintian overrides) are the install component `debian`, which a plain install leaves out and
# only the Debian package adds; the licence file is the component `license`, which only the
# Debian package leaves out (see cpack_options.cmake).
include(GNUInstallDirs)

set(CPACK_PACKAGE_NAME tolmarin)
set(CPACK_PACKAGE_CONTACT "Tolmarin developers <tolmarin@example.org>")
# Counts packagings of one upstream version; the package version is 0.1.0-1.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(package_version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(package_folder ${PROJECT_BINARY_DIR}/package)
set(doc_destination ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})

install(TARGETS tolmarin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Strip as Debian does, which also drops the compiler's notes; only when installing stripped.
if(CMAKE_OBJCOPY)
  set(installed_program
      "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:tolmarin>")
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(
        COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                \"${installed_program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endif()

install(FILES ${PROJECT_SOURCE_DIR}/data/tolmarin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The renderer draws the icon at the sizes the hicolor theme has folders for.
foreach(size 16 32 48 64 128 256)
  install(FILES ${TOLMARIN_ASSETS_DIR}/icon/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME tolmarin.png)
endforeach()

# AppStream wants the file named after the component id; the id's launchable is tolmarin.desktop.
install(FILES ${PROJECT_SOURCE_DIR}/data/tolmarin.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME org.example.tolmarin.metainfo.xml)

# The newest release in the metadata and the newest changelog entry name this version.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/data/tolmarin.metainfo.xml ${PROJECT_SOURCE_DIR}/data/debian/changelog)
file(STRINGS ${PROJECT_SOURCE_DIR}/data/tolmarin.metainfo.xml metainfo_release
     REGEX "<release " LIMIT_COUNT 1)
if(NOT metainfo_release MATCHES "version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "data/tolmarin.metainfo.xml: the first <release> is not ${PROJECT_VERSION}")
endif()
file(STRINGS ${PROJECT_SOURCE_DIR}/data/debian/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^${CPACK_PACKAGE_NAME} \\(${package_version}\\) ")
  message(FATAL_ERROR "data/debian/changelog: the first entry is not ${package_version}")
endif()

# The copyright file is made from LICENSE, so the two cannot disagree: the holders from its
# copyright line, the terms (the paragraphs after it) indented as the format wants.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
if(NOT license_text MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "LICENSE: no copyright line followed by the terms")
endif()
set(license_holders ${CMAKE_MATCH_1})
string(STRIP "${CMAKE_MATCH_2}" license_text)
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " license_text " ${license_text}")
configure_file(${PROJECT_SOURCE_DIR}/data/debian/copyright.in ${package_folder}/copyright @ONLY)
install(FILES ${package_folder}/copyright DESTINATION ${doc_destination}
        COMPONENT debian EXCLUDE_FROM_ALL)

# The licence as it stands, for every install but the Debian package, which states it in the
# copyright file above instead: lintian takes a second copy for an extra licence file.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${doc_destination} COMPONENT license)

# Debian wants the manual page and the changelog compressed at the highest level, with no name or
# time stamp in the gzip header.
find_program(GZIP_COMMAND gzip REQUIRED)
set(compressed_documents)
foreach(document data/tolmarin.1 data/debian/changelog)
  cmake_path(GET document FILENAME name)
  if(name STREQUAL "changelog")
    set(name changelog.Debian)
  endif()
  add_custom_command(
    OUTPUT ${package_folder}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${document} ${package_folder}/${name}
    COMMAND ${GZIP_COMMAND} -9nf ${package_folder}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/${document}
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND compressed_documents ${package_folder}/${name}.gz)
endforeach()
add_custom_target(tolmarin_documents ALL DEPENDS ${compressed_documents})
install(FILES ${package_folder}/tolmarin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${package_folder}/changelog.Debian.gz DESTINATION ${doc_destination}
        COMPONENT debian EXCLUDE_FROM_ALL)
# What lintian reports that does not apply, each with the reason.
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME ${CPACK_PACKAGE_NAME} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_VENDOR "Tolmarin developers")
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
# The install CPack makes for the Debian package, which cpack_options.cmake puts in place of the
# ordinary one when the generator is DEB: the files without a component of their own, and Debian's.
set(CPACK_TOLMARIN_DEBIAN_INSTALL "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
                                  "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_options.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (from dpkg-dev) works out the library packages from the linked executable.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
