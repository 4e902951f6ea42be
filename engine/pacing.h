// The pace of the animation: each frame's deadline chained from the one before.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace tolmarin {

using Clock = std::chrono::steady_clock;

// One delay step. The start count of 1000000 then waits 80 ms, 12.5 frames a second, and a pointer
// resting at the far corner of the frame (a count of about 6.9 million) about 0.55 s a frame; near
// the top-left corner the count falls towards nothing and the display's refresh sets the pace.
constexpr std::int64_t kStepNanoseconds = 80;

// The refresh rate assumed where the display reports none (as Xvfb does).
constexpr int kDefaultRefreshHertz = 60;

// The moment `steps` delay steps after `start`; saturates at the clock's end instead of
// overflowing.
Clock::time_point step_deadline(Clock::time_point start, std::uint64_t steps);

// Chains frame deadlines: each is the previous deadline plus the new count's wait, so the cost of
// showing a frame and a late wake-up are absorbed instead of added to the period.
class FramePacer {
 public:
  // `shortest_period`: frames never follow each other faster than the display can show them.
  explicit FramePacer(Clock::duration shortest_period) : shortest_period_(shortest_period) {}

  void set_shortest_period(Clock::duration period) { shortest_period_ = period; }

  // The deadline of the frame after one whose wait is `steps` delay steps. Once the program has
  // fallen behind (a stall, a frame costlier than its period) it starts afresh from `now`
  // instead of catching up, so frames are never shown back to back to make up time.
  Clock::time_point next_deadline(Clock::time_point now, std::uint64_t steps);

 private:
  Clock::duration shortest_period_;
  std::optional<Clock::time_point> previous_deadline_;
};

}  // namespace tolmarin
