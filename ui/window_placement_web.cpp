// The page lays out its canvas; there is no window manager to tell.
#include "ui/target_platform.h"
#include "ui/window_placement.h"

namespace tolmarin {

void leave_placement_to_window_manager(SDL_Window*, int, int) {}

}  // namespace tolmarin
