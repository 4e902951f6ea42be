// Left-button releases as the X server reported them.
#include <SDL_syswm.h>

#include "ui/native_release.h"
#include "ui/target_platform.h"

namespace tolmarin {

bool take_native_events(SDL_Window* window) {
  SDL_SysWMinfo info{};
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
}

std::optional<WindowPoint> native_left_release(const SDL_SysWMEvent& event) {
  if (event.msg == nullptr || event.msg->subsystem != SDL_SYSWM_X11) return std::nullopt;
  const XEvent& x_event = event.msg->msg.x11.event;
  // While the button is held the window has the pointer grabbed, so the position is relative to
  // it wherever the release happens.
  if (x_event.type == ButtonRelease && x_event.xbutton.button == Button1) {
    return WindowPoint{x_event.xbutton.x, x_event.xbutton.y};
  }
  return std::nullopt;
}

}  // namespace tolmarin
