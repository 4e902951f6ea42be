// How evenly the frames follow one another: periods, the frames at the wrap and whole cycles.
#pragma once

#include "bench/frame_clock.h"
#include "bench/statistics.h"

namespace tolmarin::bench {

struct Pacing {
  Summary period_ms;        // how long each frame stayed, over whole one-frame steps
  Summary wrap_period_ms;   // the same for slots 23 and 0, either side of the wrap
  Summary rest_period_ms;   // and for every other slot
  Summary cycle_ms;         // from one arrival at slot 0 to the next, over unbroken cycles
  int irregular_steps = 0;  // changes other than one frame forwards
  double largest_uncertainty_ms = 0;
};

Pacing analyse_pacing(const Recording& recording);

}  // namespace tolmarin::bench
