// Windows places a new window itself when SDL asks for no position, and keeps a window without a
// sizing border at its size.
#include "ui/target_platform.h"
#include "ui/window_placement.h"

namespace tolmarin {

void leave_placement_to_window_manager(SDL_Window*, int, int) {}

}  // namespace tolmarin
