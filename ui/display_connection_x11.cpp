// The viewer's connection to an X server.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/reporting_errors.h"
#include "ui/display_connection.h"
#include "ui/target_platform.h"

namespace tolmarin {
namespace {

// Xlib's error handlers take no argument of ours, so the window they must recognise is kept
// here. Set once, when the window is open.
Window watched_window = None;

[[noreturn]] void end_process(const std::string& reason) {
  // Status 1 even when the error stream is gone: SIGPIPE is ignored (ui/standard_streams_x11.cpp).
  std::fprintf(stderr, "%s\n", failure_line(reason).c_str());
  std::_Exit(kFailureStatus);
}

int on_display_lost(Display* display) {
  end_process("lost the connection to display \"" + std::string(XDisplayString(display)) + "\"");
}

int on_protocol_error(Display* display, XErrorEvent* error) {
  // Requests on a window another client destroyed fail until the DestroyNotify that came before
  // the errors is taken in, which ends the program with its own line.
  if (watched_window != None && error->resourceid == watched_window) return 0;
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  end_process("X protocol error: " + std::string(text) + " (request " +
              std::to_string(error->request_code) + "." + std::to_string(error->minor_code) +
              ")");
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

void end_process_on_display_failure(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    watched_window = info.info.x11.window;
    XSetIOErrorHandler(on_display_lost);
    XSetErrorHandler(on_protocol_error);
  }
}

void check_window_not_destroyed(const SDL_SysWMEvent& event, SDL_Window*) {
  if (event.msg == nullptr || event.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x_event = event.msg->msg.x11.event;
  if (x_event.type == DestroyNotify && x_event.xdestroywindow.window == watched_window) {
    throw std::runtime_error("the window was destroyed");
  }
}

}  // namespace tolmarin
