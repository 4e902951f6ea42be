// The one failure kind the program has: a state that no input can reach.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/illustration.h"

namespace tolmarin {

class InternalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline InternalError slot_outside_table(int slot) {
  return InternalError("frame slot " + std::to_string(slot) + " is outside 0.." +
                       std::to_string(kFrameCount - 1));
}

}  // namespace tolmarin
