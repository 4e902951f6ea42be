// RAII owners for the SDL library, the window and our own surfaces, and SDL's failure kind.
#pragma once

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "ui/window_system.h"

namespace tolmarin {

class SdlError : public std::runtime_error {
 public:
  // Appends SDL's own explanation of the last failure.
  explicit SdlError(const std::string& what) : std::runtime_error(what + ": " + SDL_GetError()) {}
};

// SDL's video subsystem, initialised for the life of the object.
class SdlVideo {
 public:
  explicit SdlVideo(const WindowSystem& system) {
    // The viewer watches SIGTERM and SIGINT itself, so that they also end a wait at once.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(system.no_display_reason());
  }
  ~SdlVideo() { SDL_Quit(); }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using SdlWindow = std::unique_ptr<SDL_Window, WindowDeleter>;

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SdlSurface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace tolmarin
