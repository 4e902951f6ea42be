// SDL copies the window surface to the screen itself.
#include "ui/sdl_handles.h"
#include "ui/target_platform.h"
#include "ui/window_update.h"

namespace tolmarin {

void update_window_surface(SDL_Window* window, const SDL_Surface&) {
  if (SDL_UpdateWindowSurface(window) != 0) throw SdlError("cannot update the window");
}

}  // namespace tolmarin
