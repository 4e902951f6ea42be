// The viewer: open the window, run the animation until it quits, close the window.
#include <cstdio>

#include "engine/animation.h"
#include "ui/controls.h"
#include "ui/reporting_errors.h"
#include "ui/sdl_platform.h"

int main() {
  return tolmarin::run_reporting_errors(stderr, [] {
    tolmarin::SdlPlatform platform;
    tolmarin::Form1 form;
    tolmarin::Form_Activate(form.playback, platform, form);
  });
}
