// Leaves a new window's position to the X window manager.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include "ui/target_platform.h"
#include "ui/window_placement.h"

namespace tolmarin {

void leave_placement_to_window_manager(SDL_Window* window, int width, int height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const Window x_window = info.info.x11.window;
  // SDL makes an undefined position a centred one and marks it as the user's choice, which a
  // window manager must obey; without a position in the hints it places the window its own way.
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(display, x_window, &hints, &supplied) == 0) hints.flags = 0;
  hints.flags &= ~(USPosition | PPosition);
  hints.flags |= PMinSize | PMaxSize;
  hints.min_width = hints.max_width = width;
  hints.min_height = hints.max_height = height;
  XSetWMNormalHints(display, x_window, &hints);
}

}  // namespace tolmarin
