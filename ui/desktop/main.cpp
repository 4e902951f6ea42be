// The viewer on a desktop: open the window, run the animation until it quits, close the window.
// Between steps the program blocks on the window system's event wait.
// SDL turns main into the entry point the system starts a windowed program at (WinMain on
// Windows).
#include <SDL.h>

#include <cstdio>

#include "controls/controls.h"
#include "engine/animation.h"
#include "engine/reporting_errors.h"
#include "ui/desktop/event_wait.h"
#include "ui/sdl_platform.h"
#include "ui/window_system.h"

int main(int, char**) {
  return tolmarin::run_reporting_errors(
      stderr,
      [] {
        tolmarin::SdlPlatform platform;
        tolmarin::Controls controls;
        tolmarin::EventWait wait(platform.window_system());
        tolmarin::Animation animation(platform, controls, controls.playback());
        while (const auto due = animation.step(tolmarin::Clock::now())) wait.until(*due);
      },
      tolmarin::show_error_notice);
}
