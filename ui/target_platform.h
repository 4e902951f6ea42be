// The platform this build targets, as CMake chose it (cmake/target_platform.cmake). Every
// platform-specific file includes this, so a build whose compiler disagrees with the choice
// stops here instead of compiling the wrong system's code.
#pragma once

namespace tolmarin {

enum class TargetPlatform { kX11, kWindows, kWeb };

#if defined(TOLMARIN_PLATFORM_X11)
#if !defined(__linux__)
#error "the x11 platform layer is for Linux"
#endif
constexpr TargetPlatform kTargetPlatform = TargetPlatform::kX11;
#elif defined(TOLMARIN_PLATFORM_WINDOWS)
#if !defined(_WIN32)
#error "the windows platform layer needs a Windows compiler"
#endif
constexpr TargetPlatform kTargetPlatform = TargetPlatform::kWindows;
#elif defined(TOLMARIN_PLATFORM_WEB)
#if !defined(__EMSCRIPTEN__)
#error "the web platform layer needs emscripten"
#endif
constexpr TargetPlatform kTargetPlatform = TargetPlatform::kWeb;
#else
#error "no platform chosen: build through CMake, which defines TOLMARIN_PLATFORM_<name>"
#endif

}  // namespace tolmarin
