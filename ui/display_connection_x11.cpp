// The viewer's connection to an X server.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/reporting_errors.h"
#include "surface/surface_geometry.h"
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
  if (watched_window != None && error->resourceid == watched_window) {
    // Only another client can have made our own window unknown to the server. This can come
    // before the DestroyNotify is taken in, even before SDL has finished showing the window,
    // which would wait for it to be mapped for ever.
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
      end_process("the window was destroyed");
    }
    return 0;
  }
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  end_process("X protocol error: " + std::string(text) + " (request " +
              std::to_string(error->request_code) + "." + std::to_string(error->minor_code) + ")");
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

// GNOME, KDE and Xfce scale their desktops by setting the Xft.dpi resource in the root window's
// RESOURCE_MANAGER property, which Xlib read when the connection opened.
double display_scale(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 1.0;
  const char* resources = XResourceManagerString(info.info.x11.display);
  if (resources == nullptr) return 1.0;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (database == nullptr) return 1.0;
  char* type = nullptr;
  XrmValue value{};
  double dots_per_inch = kDotsPerInchAtScaleOne;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
    dots_per_inch = std::strtod(value.addr, nullptr);
  }
  XrmDestroyDatabase(database);
  return scale_for_dots_per_inch(dots_per_inch);
}

// Xft.dpi is read once; desktops apply a new scale to programs started after the change.
std::optional<double> scale_change(const SDL_SysWMEvent&) {
  return std::nullopt;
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

void check_window_not_destroyed(const SDL_SysWMEvent& event) {
  if (event.msg == nullptr || event.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x_event = event.msg->msg.x11.event;
  // Ends here rather than by an exception: closing SDL would ask the server to destroy the
  // window again, and by then SDL has put Xlib's own error handler back, which prints the
  // refusal raw.
  if (x_event.type == DestroyNotify && x_event.xdestroywindow.window == watched_window) {
    end_process("the window was destroyed");
  }
}

}  // namespace tolmarin
