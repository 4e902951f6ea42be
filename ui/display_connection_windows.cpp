// The viewer's connection to the Windows desktop, which is always there.
#include "ui/display_connection.h"
#include "ui/target_platform.h"

namespace tolmarin {

// SDL has one video driver for Windows.
void choose_video_driver() {}

std::string no_display_reason() {
  return std::string("no display can be reached: ") + SDL_GetError();
}

// A desktop cannot go away under a running program, and SDL's calls report their own failures.
void end_process_on_display_failure(SDL_Window*) {}

// Only the thread that made a window can destroy it on Windows.
void check_window_not_destroyed(const SDL_SysWMEvent&, SDL_Window*) {}

}  // namespace tolmarin
