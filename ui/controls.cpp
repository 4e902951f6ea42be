// The input handlers: keys, clicks and pointer motion write the playback state.
#include "ui/controls.h"

#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

#include "engine/internal_error.h"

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

void Form1::handle(const InputEvent& event) {
  if (quit_) return;
  std::visit(
      [this](const auto& e) {
        using Event = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<Event, KeyPress>) {
          Picture1_KeyPress(e.code);
        } else if constexpr (std::is_same_v<Event, Click>) {
          Picture1_Click();
        } else if constexpr (std::is_same_v<Event, DblClick>) {
          Picture1_DblClick();
        } else if constexpr (std::is_same_v<Event, MouseMove>) {
          Picture1_MouseMove(e.x, e.y);
        } else {
          static_assert(std::is_same_v<Event, CloseRequest>);
          quit();
        }
      },
      event);
}

void Form1::Picture1_KeyPress(char16_t code) {
  if (code == kEscapeCode) {
    quit();
    return;
  }
  for (const KeyBinding& binding : kKeyBindings) {
    if (code == binding.character) playback.n = binding.command;
  }
}

void Form1::Picture1_Click() {
  if (scrub.nm == 0) {
    scrub.n1 = playback.n;
    scrub.mm1 = playback.mm;
    scrub.m1 = playback.m;
  }
  scrub.nm = (scrub.nm + 1) % 2;
  if (scrub.nm == 0) {
    playback.n = scrub.n1;
    playback.mm = scrub.mm1;
    playback.m = scrub.m1;
  }
}

void Form1::Picture1_DblClick() {
  quit();
}

void Form1::Picture1_MouseMove(float x, float y) {
  if (scrub.nm == 0) {
    playback.k = speed_count(x, y);
    return;
  }
  playback.k = kScrubCount;
  // Level motion counts as downward, and so does the first motion against an empty yyy.
  playback.n = y >= scrub.yyy ? command::kStopOrStepForward : command::kStopOrStepBack;
  scrub.yyy = y;
}

// The window and the process go away in the platform once it sees has_quit().
void Form1::quit() {
  quit_ = true;
}

}  // namespace tolmarin
