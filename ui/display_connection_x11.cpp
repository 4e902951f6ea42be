// The viewer's connection to an X server.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "engine/reporting_errors.h"
#include "ui/display_connection.h"
#include "ui/target_platform.h"

namespace tolmarin {
namespace {

int on_display_lost(Display* display) {
  std::fprintf(stderr, "tolmarin: lost the connection to display \"%s\"\n",
               XDisplayString(display));
  std::_Exit(kFailureStatus);
}

}  // namespace

void choose_video_driver() {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

std::string no_display_reason() {
  // Xlib's own idea of the display it would open, the one SDL tried.
  const std::string name = XDisplayName(nullptr);
  if (name.empty()) return "no display to open: DISPLAY is not set";
  return "cannot open display \"" + name + "\"";
}

void end_process_when_display_is_lost(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    XSetIOErrorHandler(on_display_lost);
  }
}

}  // namespace tolmarin
