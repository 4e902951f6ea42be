# Browser builds: the viewer as WebAssembly programs and the page that loads them. Include from the
# top-level CMakeLists when building with emscripten, then from ui/:
#   tolmarin_add_web_program(<name> <frames library> <frame scale>)  # <name>.js and <name>.wasm
#   tolmarin_add_web_page(<standard program> <high-density program>)
# The second writes index.html and adds the target web_dist, which puts the page, its script, styles,
# service worker, manifest, icons and still first frames, and its programs in dist/web/: static
# files that any web server can host.

# The engine reports failures as exceptions, which emscripten leaves out unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(TOLMARIN_WEB_PAGE_DIR ${CMAKE_CURRENT_LIST_DIR}/../ui/web/page)
set(TOLMARIN_WEB_DIST_DIR ${PROJECT_SOURCE_DIR}/dist/web)

# The settings of every program the page loads.
set(TOLMARIN_WEB_LINK_OPTIONS
    # The decoded frames take 19 MB at scale 1 and 75 MB at scale 2; the heap grows as they load.
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    # The page names the canvas, fetches the module itself (counting its bytes, and whatever type
    # the host gives it), runs main when it chooses and hears of the end and of failures through
    # the Module object it sets up.
    -sINCOMING_MODULE_JS_API=canvas,noInitialRun,onRuntimeInitialized,instantiateWasm,onAbort,onEnd,onFailure,print,printErr
    # Returning from main leaves the program running from its timers; once the program has ended,
    # the page calls main again to start it afresh without loading anything.
    -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=callMain)

function(tolmarin_add_web_program name frames scale)
  add_executable(${name} ${PROJECT_SOURCE_DIR}/ui/web/main.cpp
                         ${PROJECT_SOURCE_DIR}/ui/web/window_system.cpp)
  target_compile_definitions(${name} PRIVATE TOLMARIN_WEB_FRAME_SCALE=${scale})
  target_link_libraries(${name} PRIVATE tolmarin_page ${frames})
  target_link_options(${name} PRIVATE ${TOLMARIN_WEB_LINK_OPTIONS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()

# The still first frame the page shows while a program loads is the very picture that program
# draws first, so that its own frame then takes the still's place pixel for pixel.
set(TOLMARIN_STANDARD_STILL still.jpg)
set(TOLMARIN_HIGH_DENSITY_STILL still-2x.jpg)

function(tolmarin_add_web_page standard high_density)
  # The window's caption, TOLMARIN_CAPTION, is the page's title before the program sets it too.
  set(page ${PROJECT_BINARY_DIR}/index.html)
  configure_file(${TOLMARIN_WEB_PAGE_DIR}/index.html.in ${page} @ONLY)
  set(files ${page} ${TOLMARIN_WEB_PAGE_DIR}/page.css ${TOLMARIN_WEB_PAGE_DIR}/manifest.webmanifest)
  foreach(program ${standard} ${high_density})
    list(APPEND files ${PROJECT_BINARY_DIR}/${program}.js ${PROJECT_BINARY_DIR}/${program}.wasm)
  endforeach()
  set(copy ${CMAKE_COMMAND} -E copy)
  set(icons ${TOLMARIN_ASSETS_DIR}/icon)
  set(scripts_writer ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/web_page_scripts.cmake)
  set(script_templates ${TOLMARIN_WEB_PAGE_DIR}/page.js.in ${TOLMARIN_WEB_PAGE_DIR}/sw.js.in)
  add_custom_target(web_dist
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${TOLMARIN_WEB_DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLMARIN_WEB_DIST_DIR}
    COMMAND ${copy} ${files} ${TOLMARIN_WEB_DIST_DIR}
    # The tab shows the program's own icon; 32 pixels stay sharp on screens of either density.
    COMMAND ${copy} ${icons}/32x32.png ${TOLMARIN_WEB_DIST_DIR}/icon.png
    # The sizes an installed page's icon is drawn at.
    COMMAND ${copy} ${icons}/web/192x192.png ${TOLMARIN_WEB_DIST_DIR}/icon-192.png
    COMMAND ${copy} ${icons}/web/512x512.png ${TOLMARIN_WEB_DIST_DIR}/icon-512.png
    COMMAND ${copy} ${TOLMARIN_ASSETS_DIR}/frame01.jpg
            ${TOLMARIN_WEB_DIST_DIR}/${TOLMARIN_STANDARD_STILL}
    COMMAND ${copy} ${TOLMARIN_ASSETS_DIR}/2x/frame01.jpg
            ${TOLMARIN_WEB_DIST_DIR}/${TOLMARIN_HIGH_DENSITY_STILL}
    # Last: they are written from the other files, the programs' sizes and the build's version.
    COMMAND ${CMAKE_COMMAND} -DDIST=${TOLMARIN_WEB_DIST_DIR} -DPAGE_DIR=${TOLMARIN_WEB_PAGE_DIR}
            -DSTANDARD_PROGRAM=${standard} -DHIGH_DENSITY_PROGRAM=${high_density}
            -DSTANDARD_STILL=${TOLMARIN_STANDARD_STILL}
            -DHIGH_DENSITY_STILL=${TOLMARIN_HIGH_DENSITY_STILL} -P ${scripts_writer}
    DEPENDS ${standard} ${high_density} ${files} ${script_templates} ${scripts_writer}
            ${icons}/32x32.png ${icons}/web/192x192.png ${icons}/web/512x512.png
            ${TOLMARIN_ASSETS_DIR}/frame01.jpg ${TOLMARIN_ASSETS_DIR}/2x/frame01.jpg
    COMMENT "Writing the page and its programs to ${TOLMARIN_WEB_DIST_DIR}"
    VERBATIM)
endfunction()
