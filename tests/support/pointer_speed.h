// What a pointer resting on the window asks of the viewer's speed: the delay count it sets and the
// wait after each frame that a count asks for.
#pragma once

#include <chrono>

#include "controls/controls.h"
#include "engine/animation.h"
#include "engine/pacing.h"
#include "surface/surface_geometry.h"
#include "tests/support/point.h"

namespace tolmarin::e2e {

// Window pixels where a resting pointer sets a count of about 2.5 million, 200 ms a frame: slow
// enough for a watch to see every frame even when the machine is busy.
constexpr Point kSlowPointer{399, 180};

// The count a pointer resting on window pixel `p` sets.
inline float pointer_count(Point p) {
  const UserPoint units = to_user_units(p.x, p.y);
  return speed_count(units.x, units.y);
}

// The wait after each frame that `count` asks for: the engine's own deadline for the count's
// steps, taken from the clock's origin.
inline std::chrono::nanoseconds count_wait(double count) {
  using Clock = std::chrono::steady_clock;
  return step_deadline(Clock::time_point{}, delay_steps(count)) - Clock::time_point{};
}

}  // namespace tolmarin::e2e
