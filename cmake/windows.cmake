# Windows builds: the program's resources (icon, version information, manifest) and its zip.
# Include from the top-level CMakeLists when building for Windows, then
#   tolmarin_add_windows_resources(<program target>)
#   tolmarin_add_windows_zip(<program target>)   # target windows_zip:
#                                                 # dist/tolmarin-<version>-windows-<arch>.zip
# Both read TOLMARIN_ASSETS_DIR and the project version.
enable_language(RC)

set(TOLMARIN_WINDOWS_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR}/../packaging/windows)

function(tolmarin_add_windows_resources target)
  # The .ico holds the renderer's PNGs as they are, so it shows the same drawing as the Linux icon.
  set(icon ${CMAKE_CURRENT_BINARY_DIR}/tolmarin.ico)
  file(GLOB icon_pictures CONFIGURE_DEPENDS ${TOLMARIN_ASSETS_DIR}/icon/*x*.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -DICON_DIR=${TOLMARIN_ASSETS_DIR}/icon -DOUTPUT=${icon}
            -P ${TOLMARIN_WINDOWS_PACKAGING_DIR}/make_icon.cmake
    DEPENDS ${icon_pictures} ${TOLMARIN_WINDOWS_PACKAGING_DIR}/make_icon.cmake
    COMMENT "Writing the Windows icon"
    VERBATIM)

  set(TOLMARIN_WINDOWS_ICON ${icon})
  set(TOLMARIN_WINDOWS_MANIFEST ${TOLMARIN_WINDOWS_PACKAGING_DIR}/tolmarin.manifest)
  # VERSIONINFO wants four numbers; the project may give fewer.
  set(version_numbers "")
  foreach(part MAJOR MINOR PATCH TWEAK)
    set(number "${PROJECT_VERSION_${part}}")
    if(number STREQUAL "")
      set(number 0)
    endif()
    list(APPEND version_numbers ${number})
  endforeach()
  string(REPLACE ";" "," TOLMARIN_VERSION_COMMAS "${version_numbers}")
  set(resources ${CMAKE_CURRENT_BINARY_DIR}/tolmarin.rc)
  configure_file(${TOLMARIN_WINDOWS_PACKAGING_DIR}/tolmarin.rc.in ${resources} @ONLY)
  set_source_files_properties(${resources} PROPERTIES
    OBJECT_DEPENDS "${icon};${TOLMARIN_WINDOWS_MANIFEST}")
  target_sources(${target} PRIVATE ${resources})
  # A window program: Windows opens no console beside it.
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()

function(tolmarin_add_windows_zip target)
  add_custom_target(windows_zip
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DVERSION=${PROJECT_VERSION}
            -DARCH=${CMAKE_SYSTEM_PROCESSOR} -DSTRIP=${CMAKE_STRIP}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT_DIR=${PROJECT_SOURCE_DIR}/dist
            -P ${TOLMARIN_WINDOWS_PACKAGING_DIR}/make_zip.cmake
    DEPENDS ${target}
    COMMENT "Packing the Windows zip"
    VERBATIM)
endfunction()
