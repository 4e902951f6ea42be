// Showing what was drawn into the window's surface. One implementation per platform:
// ui/window_update_<platform>.cpp.
#pragma once

#include <SDL.h>

namespace tolmarin {

// Shows `surface`, the window surface of `window`, on the screen. Throws when it cannot.
void update_window_surface(SDL_Window* window, const SDL_Surface& surface);

}  // namespace tolmarin
