// The viewer's connection to the display: X11 specifics behind a small interface.
#include "ui/display_connection.h"

#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>

#include "engine/reporting_errors.h"

#if defined(SDL_VIDEO_DRIVER_X11) && defined(TOLMARIN_HAVE_XLIB)
#include <X11/Xlib.h>
#define TOLMARIN_DISPLAY_IS_X 1
#endif

namespace tolmarin {
namespace {

#ifdef TOLMARIN_DISPLAY_IS_X
int on_display_lost(Display* display) {
  std::fprintf(stderr, "tolmarin: lost the connection to display \"%s\"\n",
               XDisplayString(display));
  std::_Exit(kFailureStatus);
}
#endif

}  // namespace

void choose_video_driver() {
#ifdef TOLMARIN_DISPLAY_IS_X
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
}

std::string no_display_reason() {
#ifdef TOLMARIN_DISPLAY_IS_X
  // Xlib's own idea of the display it would open, the one SDL tried.
  const std::string name = XDisplayName(nullptr);
  if (name.empty()) return "no display to open: DISPLAY is not set";
  return "cannot open display \"" + name + "\"";
#else
  return std::string("no display can be reached: ") + SDL_GetError();
#endif
}

void end_process_when_display_is_lost(SDL_Window* window) {
#ifdef TOLMARIN_DISPLAY_IS_X
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    XSetIOErrorHandler(on_display_lost);
  }
#else
  static_cast<void>(window);
#endif
}

}  // namespace tolmarin
