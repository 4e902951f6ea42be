// The viewer: open the window, run the animation until it quits, close the window.
// SDL turns main into the entry point the system starts a windowed program at (WinMain on
// Windows).
#include <SDL.h>

#include <cstdio>

#include "controls/controls.h"
#include "engine/animation.h"
#include "engine/reporting_errors.h"
#include "ui/error_notice.h"
#include "ui/sdl_platform.h"
#include "ui/standard_streams.h"

int main(int, char**) {
  tolmarin::make_standard_streams_safe();
  return tolmarin::run_reporting_errors(
      stderr,
      [] {
        tolmarin::SdlPlatform platform;
        tolmarin::Controls controls;
        tolmarin::run_animation(platform, controls);
      },
      tolmarin::show_error_notice);
}
