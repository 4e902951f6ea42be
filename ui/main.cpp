// The viewer: open the window, run the animation until it quits, close the window.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "controls/controls.h"
#include "engine/animation.h"
#include "engine/illustration.h"
#include "engine/reporting_errors.h"
#include "ui/sdl_platform.h"

namespace {

// A windowed program on Windows has no console, so the reason is shown in a message box too.
void show_where_no_console(const std::string& line) {
#ifdef _WIN32
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tolmarin", line.c_str(), nullptr);
#else
  static_cast<void>(line);
#endif
}

}  // namespace

int main(int, char**) {
  return tolmarin::run_reporting_errors(
      stderr,
      [] {
        tolmarin::SdlPlatform platform;
        tolmarin::Controls controls;
        tolmarin::run_animation(controls.playback, platform, controls);
      },
      show_where_no_console);
}
