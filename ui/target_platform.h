// Checks the platform CMake chose (cmake/target_platform.cmake) against the compiler. Every file
// of a platform's folder includes this, so a build whose compiler disagrees with the choice stops
// here instead of compiling the wrong system's code.
#pragma once

#if defined(TOLMARIN_PLATFORM_X11)
#if !defined(__linux__)
#error "the x11 platform is for Linux"
#endif
#elif defined(TOLMARIN_PLATFORM_WINDOWS)
#if !defined(_WIN32)
#error "the windows platform needs a Windows compiler"
#endif
#elif defined(TOLMARIN_PLATFORM_WEB)
#if !defined(__EMSCRIPTEN__)
#error "the web platform needs emscripten"
#endif
#else
#error "no platform chosen: build through CMake, which defines TOLMARIN_PLATFORM_<name>"
#endif
