#include "ui/native_release.h"

#include <SDL_syswm.h>

#ifdef SDL_VIDEO_DRIVER_WINDOWS
#include <windowsx.h>
#endif

namespace tolmarin {

bool take_native_events(SDL_Window* window) {
  SDL_SysWMinfo info{};
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return false;
  if (info.subsystem != SDL_SYSWM_X11 && info.subsystem != SDL_SYSWM_WINDOWS) return false;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
}

std::optional<WindowPoint> native_left_release(const SDL_SysWMEvent& event) {
  if (event.msg == nullptr) return std::nullopt;
#ifdef SDL_VIDEO_DRIVER_X11
  if (event.msg->subsystem == SDL_SYSWM_X11) {
    const XEvent& x_event = event.msg->msg.x11.event;
    // While the button is held the window has the pointer grabbed, so the position is relative
    // to it wherever the release happens.
    if (x_event.type == ButtonRelease && x_event.xbutton.button == Button1) {
      return WindowPoint{x_event.xbutton.x, x_event.xbutton.y};
    }
  }
#endif
#ifdef SDL_VIDEO_DRIVER_WINDOWS
  // Windows swaps the buttons for left-handed users before it names the message.
  if (event.msg->subsystem == SDL_SYSWM_WINDOWS && event.msg->msg.win.msg == WM_LBUTTONUP) {
    return WindowPoint{GET_X_LPARAM(event.msg->msg.win.lParam),
                       GET_Y_LPARAM(event.msg->msg.win.lParam)};
  }
#endif
  return std::nullopt;
}

}  // namespace tolmarin
