// The viewer: open the window, run the animation until it quits, close the window.
#include <cstdio>
#include <exception>

#include "engine/animation.h"
#include "engine/internal_error.h"
#include "ui/controls.h"
#include "ui/sdl_platform.h"

int main() {
  try {
    tolmarin::SdlPlatform platform;
    tolmarin::Form1 form;
    tolmarin::Form_Activate(form.playback, platform, form);
  } catch (const tolmarin::InternalError& e) {
    std::fprintf(stderr, "tolmarin: internal error: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tolmarin: %s\n", e.what());
    return 1;
  }
  return 0;
}
