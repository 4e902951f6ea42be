# Which platform this build targets, decided here once: TOLMARIN_PLATFORM names it, and the
# window-system layer compiles the platform's folder (ui/<platform>/) with
# TOLMARIN_PLATFORM_<PLATFORM> defined, which ui/target_platform.h checks against the compiler.
#   x11      Linux with an X server
#   windows  Windows, cross-built with mingw-w64
#   web      a browser page, built to WebAssembly with emscripten
# Another platform adds a line here, a case in ui/target_platform.h and its own folder in ui/.
if(EMSCRIPTEN)
  set(TOLMARIN_PLATFORM web)
elseif(WIN32)
  set(TOLMARIN_PLATFORM windows)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(TOLMARIN_PLATFORM x11)
else()
  message(FATAL_ERROR "No platform layer for ${CMAKE_SYSTEM_NAME}: the viewer runs on Linux (X11), "
                      "Windows and in browsers (emscripten)")
endif()
string(TOUPPER "${TOLMARIN_PLATFORM}" platform_upper)
set(TOLMARIN_PLATFORM_DEFINITION "TOLMARIN_PLATFORM_${platform_upper}")
message(STATUS "Platform: ${TOLMARIN_PLATFORM}")
