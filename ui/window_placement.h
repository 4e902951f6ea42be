// Leaves a new window's position to the window manager.
#pragma once

#include <SDL.h>

namespace tolmarin {

// Call while `window` is still hidden. Keeps the fixed client size as the only size allowed.
void leave_placement_to_window_manager(SDL_Window* window);

}  // namespace tolmarin
