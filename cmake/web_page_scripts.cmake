# Writes the page's script and its service worker into the finished dist/web/: the script wants the
# programs' sizes (for its progress bar), the worker the build's files and a version that changes
# whenever one of them does. Run by the web_dist target (cmake/web.cmake):
#
#   cmake -DDIST=<dist/web> -DPAGE_DIR=<ui/web> -DSTANDARD_PROGRAM=<name>
#         -DHIGH_DENSITY_PROGRAM=<name> -DSTANDARD_STILL=<file> -DHIGH_DENSITY_STILL=<file>
#         -P web_page_scripts.cmake
cmake_minimum_required(VERSION 3.25)

foreach(setting DIST PAGE_DIR STANDARD_PROGRAM HIGH_DENSITY_PROGRAM STANDARD_STILL
                HIGH_DENSITY_STILL)
  if(NOT ${setting})
    message(FATAL_ERROR "web_page_scripts.cmake: ${setting} is not set")
  endif()
endforeach()

set(TOLMARIN_STANDARD_PROGRAM ${STANDARD_PROGRAM})
set(TOLMARIN_HIGH_DENSITY_PROGRAM ${HIGH_DENSITY_PROGRAM})
set(TOLMARIN_STANDARD_STILL ${STANDARD_STILL})
set(TOLMARIN_HIGH_DENSITY_STILL ${HIGH_DENSITY_STILL})
file(SIZE ${DIST}/${STANDARD_PROGRAM}.wasm TOLMARIN_STANDARD_WASM_BYTES)
file(SIZE ${DIST}/${HIGH_DENSITY_PROGRAM}.wasm TOLMARIN_HIGH_DENSITY_WASM_BYTES)
configure_file(${PAGE_DIR}/page.js.in ${DIST}/page.js @ONLY)

# Every file but the worker itself, which the browser fetches past it.
set(worker sw.js)
file(GLOB files RELATIVE ${DIST} ${DIST}/*)
list(REMOVE_ITEM files ${worker})
list(SORT files)
set(digests "")
set(quoted_files "")
foreach(file IN LISTS files)
  file(SHA256 ${DIST}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  list(APPEND quoted_files "'${file}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 TOLMARIN_WEB_VERSION)
list(JOIN quoted_files ", " TOLMARIN_WEB_FILES)
# What every visit needs; './' is the page's own address. Chromium fetches the manifest's smaller
# icon on every visit; it keeps an installed page's icons itself.
set(shell "'./'" "'page.css'" "'page.js'" "'manifest.webmanifest'" "'icon.png'" "'icon-192.png'")
list(JOIN shell ", " TOLMARIN_WEB_SHELL)
configure_file(${PAGE_DIR}/sw.js.in ${DIST}/${worker} @ONLY)
