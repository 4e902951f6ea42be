// The viewer: open the window, run the animation until it quits, close the window.
#include <cstdio>

#include "controls/controls.h"
#include "engine/animation.h"
#include "engine/reporting_errors.h"
#include "ui/sdl_platform.h"

int main() {
  return tolmarin::run_reporting_errors(stderr, [] {
    tolmarin::SdlPlatform platform;
    tolmarin::Controls controls;
    tolmarin::run_animation(controls.playback, platform, controls);
  });
}
