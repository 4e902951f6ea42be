# Browser builds: the viewer as WebAssembly programs and the page that loads them. Include from the
# top-level CMakeLists when building with emscripten, then from ui/:
#   tolmarin_add_web_program(<name> <frames library> <frame scale>)  # <name>.js and <name>.wasm
#   tolmarin_add_web_page(<standard program> <high-density program>)
# The second writes index.html and adds the target web_dist, which puts the page, its icon and its
# programs in dist/web/: static files that any web server can host.

# The engine reports failures as exceptions, which emscripten leaves out unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(TOLMARIN_WEB_PAGE_DIR ${CMAKE_CURRENT_LIST_DIR}/../ui/web)
set(TOLMARIN_WEB_DIST_DIR ${PROJECT_SOURCE_DIR}/dist/web)

# The settings of every program the page loads.
set(TOLMARIN_WEB_LINK_OPTIONS
    # The decoded frames take 19 MB at scale 1 and 75 MB at scale 2; the heap grows as they load.
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    # The page names the canvas and hears of the end through the Module object it sets up.
    -sINCOMING_MODULE_JS_API=canvas,onEnd,onFailure,print,printErr
    # Returning from main leaves the program running from its timers.
    -sEXIT_RUNTIME=0)

function(tolmarin_add_web_program name frames scale)
  add_executable(${name} ${PROJECT_SOURCE_DIR}/ui/web/main.cpp
                         ${PROJECT_SOURCE_DIR}/ui/web/window_system.cpp)
  target_compile_definitions(${name} PRIVATE TOLMARIN_WEB_FRAME_SCALE=${scale})
  target_link_libraries(${name} PRIVATE tolmarin_page ${frames})
  target_link_options(${name} PRIVATE ${TOLMARIN_WEB_LINK_OPTIONS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()

function(tolmarin_add_web_page standard high_density)
  # The window's caption, TOLMARIN_CAPTION, is the page's title before the program sets it too.
  set(TOLMARIN_STANDARD_PROGRAM ${standard}.js)
  set(TOLMARIN_HIGH_DENSITY_PROGRAM ${high_density}.js)
  set(page ${PROJECT_BINARY_DIR}/index.html)
  configure_file(${TOLMARIN_WEB_PAGE_DIR}/index.html.in ${page} @ONLY)
  set(files ${page})
  foreach(program ${standard} ${high_density})
    list(APPEND files ${PROJECT_BINARY_DIR}/${program}.js ${PROJECT_BINARY_DIR}/${program}.wasm)
  endforeach()
  add_custom_target(web_dist
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${TOLMARIN_WEB_DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLMARIN_WEB_DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${files} ${TOLMARIN_WEB_DIST_DIR}
    # The tab shows the program's own icon; 32 pixels stay sharp on screens of either density.
    COMMAND ${CMAKE_COMMAND} -E copy ${TOLMARIN_ASSETS_DIR}/icon/32x32.png
            ${TOLMARIN_WEB_DIST_DIR}/icon.png
    DEPENDS ${standard} ${high_density} ${page}
    COMMENT "Writing the page and its programs to ${TOLMARIN_WEB_DIST_DIR}"
    VERBATIM)
endfunction()
