// The characters that command the playback, and what each one commands.
#pragma once

#include <algorithm>
#include <array>

#include "engine/playback.h"

namespace tolmarin {

struct KeyBinding {
  char character;
  Command command;
};

// Characters rather than key positions, so the keypad's + - * / act like the main keys.
constexpr std::array<KeyBinding, 5> kKeyBindings{{
    {'-', Command::kRunBackwards},
    {'+', Command::kRunForwards},
    {'/', Command::kStopOrStepBack},
    {'*', Command::kStopOrStepForward},
    {' ', Command::kStopOrStepForward},
}};

constexpr bool is_bound_key(char character) {
  return std::any_of(kKeyBindings.begin(), kKeyBindings.end(),
                     [character](const KeyBinding& b) { return b.character == character; });
}

}  // namespace tolmarin
