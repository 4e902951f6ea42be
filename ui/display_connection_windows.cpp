// The viewer's connection to the Windows desktop, which is always there.
#include "ui/display_connection.h"
#include "ui/target_platform.h"

namespace tolmarin {

// SDL has one video driver for Windows.
void choose_video_driver() {}

std::string no_display_reason() {
  return std::string("no display can be reached: ") + SDL_GetError();
}

// A desktop cannot go away under a running program.
void end_process_when_display_is_lost(SDL_Window*) {}

}  // namespace tolmarin
