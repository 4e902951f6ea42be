// A frame's time on screen runs from the change that brought it to the change that took it away.
#include "bench/frame_pacing.h"

#include <algorithm>

#include "engine/illustration.h"

namespace tolmarin::bench {
namespace {

constexpr int kLastSlot = kFrameCount - 1;

double milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Holds only when both reads named a slot and the step went one forward, the last slot to slot 0
// included.
bool one_forward(const FrameChange& c) {
  return c.from && c.to && wrap_position(*c.from + 1) == *c.to;
}

}  // namespace

Pacing analyse_pacing(const Recording& recording) {
  const std::vector<FrameChange>& changes = recording.changes;
  std::vector<double> periods, wrap, rest, cycles;
  Pacing p;
  const FrameChange* cycle_start = nullptr;
  int regular_in_cycle = 0;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const FrameChange& c = changes[i];
    // Kept over every change, regular or not.
    p.largest_uncertainty_ms = std::max(p.largest_uncertainty_ms, milliseconds(c.uncertainty));
    // Any other change, unrecognised screens included, breaks the running cycle so no cycle is
    // timed across it.
    if (!one_forward(c)) {
      ++p.irregular_steps;
      cycle_start = nullptr;
      continue;
    }
    // A period needs regular changes at both ends; changes at 100 and 141.7 ms give 41.7.
    if (i > 0 && one_forward(changes[i - 1])) {
      const double shown = milliseconds(c.at - changes[i - 1].at);
      periods.push_back(shown);
      (*c.from == 0 || *c.from == kLastSlot ? wrap : rest).push_back(shown);
    }
    ++regular_in_cycle;
    if (*c.to == 0) {
      // Only cycles that began at an arrival at slot 0 and took exactly kFrameCount regular steps
      // are timed.
      if (cycle_start != nullptr && regular_in_cycle == kFrameCount) {
        cycles.push_back(milliseconds(c.at - cycle_start->at));
      }
      cycle_start = &c;
      regular_in_cycle = 0;
    }
  }
  p.period_ms = summarize(periods);
  p.wrap_period_ms = summarize(wrap);
  p.rest_period_ms = summarize(rest);
  p.cycle_ms = summarize(cycles);
  return p;
}

}  // namespace tolmarin::bench
