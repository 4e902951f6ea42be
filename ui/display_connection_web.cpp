// The viewer's "display" in a browser: the page's canvas. The page loads the program built for
// its screen's density, and the program shows the frames it carries at their own size.
#include <optional>
#include <string>

#include "ui/display_connection.h"
#include "ui/target_platform.h"

namespace tolmarin {

void choose_video_driver() {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "emscripten");
  // Keys reach the program only while its canvas has the focus, not while the page's other
  // controls have it.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
}

std::string no_display_reason() {
  return "the page has no canvas to draw in (" + std::string(SDL_GetError()) + ")";
}

double display_scale(SDL_Window*) {
  return TOLMARIN_WEB_FRAME_SCALE;
}

std::optional<double> scale_change(const SDL_SysWMEvent&) {
  return std::nullopt;
}

// A page cannot lose its canvas or have it destroyed by another program.
void end_process_on_display_failure(SDL_Window*) {}
void check_window_not_destroyed(const SDL_SysWMEvent&) {}

}  // namespace tolmarin
