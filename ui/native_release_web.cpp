// The browser reports each release where it happened, so SDL's own release events are enough.
#include <optional>

#include "ui/native_release.h"
#include "ui/target_platform.h"

namespace tolmarin {

bool take_native_events(SDL_Window*) {
  return false;
}

std::optional<WindowPoint> native_left_release(const SDL_SysWMEvent&) {
  return std::nullopt;
}

}  // namespace tolmarin
