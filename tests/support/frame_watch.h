// Watches which frame the viewer's window shows over time, one timed sample per grab.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/frame_matcher.h"
#include "tests/support/x_client.h"

namespace tolmarin::e2e {

using Clock = std::chrono::steady_clock;

struct Sample {
  std::optional<int> slot;  // the frame shown, when one matches within the watch's tolerance
  FrameMatch match;         // the nearest frame, even when it does not match
  Clock::time_point requested;
  Clock::time_point received;
};

// A change of the shown slot between two consecutive samples that both showed a frame.
struct SlotStep {
  int from = 0;
  int to = 0;
  int delta = 0;  // the shortest way round the cycle, -11..12
};

int cyclic_delta(int from, int to);
std::vector<SlotStep> slot_steps(const std::vector<Sample>& samples);
// "3->4 4->6 ...", for failure messages.
std::string describe(const std::vector<SlotStep>& steps);
std::optional<int> last_slot(const std::vector<Sample>& samples);
// True if the last samples all show one slot, first seen at least `hold` before the last one.
bool ends_steady(const std::vector<Sample>& samples, Clock::duration hold);
// The samples from the last one that showed the frame before the last change: all that a check
// of that change and of what came after it reads, so all whose timing matters to it.
std::vector<Sample> since_last_change(const std::vector<Sample>& samples);

class FrameWatch {
 public:
  // A sample shows a slot when its distance is at most `max_distance`.
  FrameWatch(XClient& client, WindowId window, const FrameMatcher& matcher, double max_distance);

  // Nothing when the window cannot be read any more.
  std::optional<Sample> sample();

  using Done = std::function<bool(const std::vector<Sample>&)>;
  // Samples until `done` holds for the samples so far, the window is gone or `timeout` passes;
  // returns every sample taken.
  std::vector<Sample> record(const Done& done, Clock::duration timeout);

  std::vector<Sample> record_for(Clock::duration duration);
  std::optional<int> wait_for_frame(Clock::duration timeout);
  std::optional<int> wait_for_slot_other_than(int slot, Clock::duration timeout);
  // The slot once it has stayed on screen for `hold`.
  std::optional<int> wait_until_steady(Clock::duration hold, Clock::duration timeout);

 private:
  XClient& client_;
  WindowId window_;
  const FrameMatcher& matcher_;
  double max_distance_;
  int last_match_slot_ = -1;
};

}  // namespace tolmarin::e2e
