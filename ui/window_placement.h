// Leaves a new window's position to the window manager.
#pragma once

#include <SDL.h>

namespace tolmarin {

// Call while `window` is still hidden, and again when its size changes. Keeps the client size
// `width` x `height` as the only size allowed.
void leave_placement_to_window_manager(SDL_Window* window, int width, int height);

}  // namespace tolmarin
