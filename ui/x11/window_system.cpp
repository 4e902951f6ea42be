// The window system on Linux with an X server.
#include <SDL_syswm.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/reporting_errors.h"
#include "surface/surface_geometry.h"
#include "ui/sdl_handles.h"
#include "ui/target_platform.h"
#include "ui/x11/native.h"

namespace tolmarin {
namespace {

// Xlib's error handlers take no argument of ours, so the window they must recognise is kept
// here. Set once, when the window is open.
Window watched_window = None;

[[noreturn]] void end_process(const std::string& reason) {
  // Status 1 even when the error stream is gone: SIGPIPE is ignored (make_standard_streams_safe).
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

// Programs on X are started from a terminal or a launcher that keeps their error stream.
void show_error_notice(const std::string&) {}

WindowSystem::WindowSystem() {
  make_standard_streams_safe();
  native_ = std::make_unique<Native>();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

WindowSystem::~WindowSystem() = default;

std::string WindowSystem::no_display_reason() const {
  // Xlib's own idea of the display it would open, the one SDL tried.
  const std::string name = XDisplayName(nullptr);
  if (name.empty()) return "no display to open: DISPLAY is not set";
  return "cannot open display \"" + name + "\"";
}

void WindowSystem::attach(SDL_Window* window) {
  native_->sdl_window = window;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  native_->display = info.info.x11.display;
  native_->window = info.info.x11.window;
  watched_window = native_->window;
  XSetIOErrorHandler(on_display_lost);
  XSetErrorHandler(on_protocol_error);
}

// The destroyed window and where each left release happened.
bool WindowSystem::needs_native_events() const {
  return native_->display != nullptr;
}

NativeEvent WindowSystem::translate(const SDL_SysWMEvent& event) const {
  if (event.msg == nullptr || event.msg->subsystem != SDL_SYSWM_X11) return {};
  const XEvent& x_event = event.msg->msg.x11.event;
  // Ends here rather than by an exception: closing SDL would ask the server to destroy the
  // window again, and by then SDL has put Xlib's own error handler back, which prints the
  // refusal raw.
  if (x_event.type == DestroyNotify && x_event.xdestroywindow.window == native_->window) {
    end_process("the window was destroyed");
  }
  // While the button is held the window has the pointer grabbed, so the position is relative to
  // it wherever the release happens.
  if (x_event.type == ButtonRelease && x_event.xbutton.button == Button1) {
    NativeEvent release;
    release.left_release = WindowPoint{x_event.xbutton.x, x_event.xbutton.y};
    return release;
  }
  // Xft.dpi is read once; desktops apply a new scale to programs started after the change.
  return {};
}

// GNOME, KDE and Xfce scale their desktops by setting the Xft.dpi resource in the root window's
// RESOURCE_MANAGER property, which Xlib read when the connection opened.
double WindowSystem::display_scale() const {
  if (native_->display == nullptr) return kSmallestScale;
  const char* resources = XResourceManagerString(native_->display);
  if (resources == nullptr) return kSmallestScale;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (database == nullptr) return kSmallestScale;
  char* type = nullptr;
  XrmValue value{};
  double dots_per_inch = kDotsPerInchAtScaleOne;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
    dots_per_inch = std::strtod(value.addr, nullptr);
  }
  XrmDestroyDatabase(database);
  return scale_for_dots_per_inch(dots_per_inch);
}

void WindowSystem::fix_size(int width, int height) {
  if (native_->display == nullptr) return;
  // SDL makes an undefined position a centred one and marks it as the user's choice, which a
  // window manager must obey; without a position in the hints it places the window its own way.
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(native_->display, native_->window, &hints, &supplied) == 0) {
    hints.flags = 0;
  }
  hints.flags &= ~(USPosition | PPosition);
  hints.flags |= PMinSize | PMaxSize;
  hints.min_width = hints.max_width = width;
  hints.min_height = hints.max_height = height;
  XSetWMNormalHints(native_->display, native_->window, &hints);
}

// SDL's text input gives each typed character, keypad ones included, as the keyboard layout types
// it.
void WindowSystem::start_typing() {
  SDL_StartTextInput();
}

// SDL copies the window surface to the screen itself.
void WindowSystem::present(const SDL_Surface&) {
  if (SDL_UpdateWindowSurface(native_->sdl_window) != 0) throw SdlError("cannot update the window");
}

bool WindowSystem::termination_requested() const {
  return native_->signals.arrived();
}

}  // namespace tolmarin
