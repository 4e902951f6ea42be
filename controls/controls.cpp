// The input handlers: keys, clicks and pointer motion write the playback state.
#include "controls/controls.h"

#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

#include "engine/internal_error.h"
#include "engine/key_bindings.h"

namespace tolmarin {

// x * 70 has at most 31 significant bits and times y at most 55, so the product is exact here
// and the only rounding is the one to float.
static_assert(std::numeric_limits<long double>::digits >= 55,
              "the speed product needs a 55-bit intermediate");

float speed_count(float x, float y) {
  const long double product =
      (static_cast<long double>(x) * static_cast<long double>(kSpeedFactor)) *
      static_cast<long double>(y);
  const float count = static_cast<float>(product);
  if (!std::isfinite(count)) throw InternalError("pointer speed product is not a finite float");
  return count;
}

void Controls::handle(const InputEvent& event) {
  if (quit_) return;
  std::visit(
      [this](const auto& e) {
        using Event = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<Event, KeyPress>) {
          key_press(e.character);
        } else if constexpr (std::is_same_v<Event, Click>) {
          click();
        } else if constexpr (std::is_same_v<Event, DoubleClick>) {
          double_click();
        } else if constexpr (std::is_same_v<Event, PointerMotion>) {
          pointer_motion(e.x, e.y);
        } else {
          static_assert(std::is_same_v<Event, CloseRequest>);
          quit();
        }
      },
      event);
}

void Controls::key_press(char character) {
  if (character == kEscapeKey) {
    quit();
    return;
  }
  for (const KeyBinding& binding : kKeyBindings) {
    if (character == binding.character) playback_.command = binding.command;
  }
}

void Controls::click() {
  if (!scrub_.active) {
    scrub_.saved = {playback_.command, playback_.direction};
  }
  scrub_.active = !scrub_.active;
  if (!scrub_.active) {
    playback_.command = scrub_.saved.command;
    playback_.direction = scrub_.saved.direction;
  }
}

void Controls::double_click() {
  quit();
}

void Controls::pointer_motion(float x, float y) {
  if (!scrub_.active) {
    playback_.delay_count = speed_count(x, y);
    return;
  }
  playback_.delay_count = kScrubDelayCount;
  // Level motion counts as downward, and so does the first motion, against a last y of 0.
  playback_.command = y >= scrub_.last_y ? Command::kStopOrStepForward : Command::kStopOrStepBack;
  scrub_.last_y = y;
}

// The window and the process go away in the platform once it sees has_quit().
void Controls::quit() {
  quit_ = true;
}

}  // namespace tolmarin
