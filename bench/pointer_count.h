// The delay count a resting pointer sets and the frame period that count asks for.
#pragma once

#include <chrono>
#include <cstdint>

#include "controls/controls.h"
#include "engine/animation.h"
#include "engine/pacing.h"
#include "engine/playback.h"
#include "surface/surface_geometry.h"

namespace tolmarin::bench {

struct WindowPixel {
  int x;
  int y;
};

// The count a pointer resting on window pixel `p` sets.
inline float pointer_count(WindowPixel p) {
  const UserPoint units = to_user_units(p.x, p.y);
  return speed_count(units.x, units.y);
}

// The wait a count asks for.
inline std::chrono::nanoseconds count_wait(double count) {
  return std::chrono::nanoseconds(static_cast<std::int64_t>(delay_steps(count)) * kStepNanoseconds);
}

}  // namespace tolmarin::bench
