// Looks at the window again when a look's captures came too far apart to have seen every frame:
// on a busy machine the watch is now and then not scheduled for a while, and a frame that came
// and went meanwhile would look skipped.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/frame_watch.h"

namespace tolmarin::e2e {

// How many looks a test takes before it gives up on a clean one.
constexpr int kObservationTries = 3;

// The longest time between two consecutive samples that showed a frame, from the request of the
// one to the receipt of the other: a frame on screen for less than that may have come and gone
// unseen.
inline Clock::duration largest_capture_gap(const std::vector<Sample>& samples) {
  Clock::duration largest{0};
  const Sample* previous = nullptr;
  for (const Sample& s : samples) {
    if (!s.slot) continue;
    if (previous != nullptr) largest = std::max(largest, s.received - previous->requested);
    previous = &s;
  }
  return largest;
}

// "largest capture gap 47.2 ms > 40.0 ms"
inline std::string describe_gap(Clock::duration largest_gap, Clock::duration gap_limit) {
  using Milliseconds = std::chrono::duration<double, std::milli>;
  std::ostringstream out;
  out << std::fixed << std::setprecision(1) << "largest capture gap "
      << Milliseconds(largest_gap).count() << " ms > " << Milliseconds(gap_limit).count() << " ms";
  return out.str();
}

struct Observation {
  std::vector<Sample> samples;  // the clean look's
  std::string unreliable;       // empty when a look was clean, else why none was
  bool clean() const { return unreliable.empty(); }
};

using Look = std::function<std::vector<Sample>()>;

// Takes `look` until the samples it returns have no capture gap over `gap_limit`, at most
// kObservationTries times, calling `again` before each new look to bring back the state the look
// starts from. Only the gaps decide: what a clean look shows is for the test to judge. Each new
// look is logged to stderr as "re-observed: <why>; <test>, look <number> of <tries>" for counting.
inline Observation observe_cleanly(std::string_view test, Clock::duration gap_limit,
                                   const Look& look, const std::function<void()>& again) {
  Clock::duration worst_gap{0};
  for (int tries = 1;; ++tries) {
    std::vector<Sample> samples = look();
    const Clock::duration largest_gap = largest_capture_gap(samples);
    if (largest_gap <= gap_limit) return {.samples = std::move(samples), .unreliable = {}};
    worst_gap = std::max(worst_gap, largest_gap);
    if (tries == kObservationTries) {
      return {.samples = {},
              .unreliable = "no clean observation in " + std::to_string(kObservationTries) +
                            " tries: " + describe_gap(worst_gap, gap_limit)};
    }
    std::cerr << "re-observed: " << describe_gap(largest_gap, gap_limit) << "; " << test
              << ", look " << tries + 1 << " of " << kObservationTries << std::endl;
    again();
  }
}

}  // namespace tolmarin::e2e
