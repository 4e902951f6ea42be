// Left-button releases as Windows reported them.
#include <SDL_syswm.h>
#include <windowsx.h>

#include "ui/native_release.h"
#include "ui/target_platform.h"

namespace tolmarin {

bool take_native_events(SDL_Window* window) {
  SDL_SysWMinfo info{};
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WINDOWS) {
    return false;
  }
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
}

std::optional<WindowPoint> native_left_release(const SDL_SysWMEvent& event) {
  if (event.msg == nullptr || event.msg->subsystem != SDL_SYSWM_WINDOWS) return std::nullopt;
  // Windows swaps the buttons for left-handed users before it names the message.
  if (event.msg->msg.win.msg != WM_LBUTTONUP) return std::nullopt;
  return WindowPoint{GET_X_LPARAM(event.msg->msg.win.lParam),
                     GET_Y_LPARAM(event.msg->msg.win.lParam)};
}

}  // namespace tolmarin
