// The pace of the animation: chained frame deadlines, bounded by the display's refresh.
#include "engine/pacing.h"

#include <algorithm>

namespace tolmarin {
namespace {

Clock::time_point saturating_add(Clock::time_point start, Clock::duration length) {
  if (Clock::time_point::max() - start < length) return Clock::time_point::max();
  return start + length;
}

// The later of the count's wait and the shortest period, from `origin`.
Clock::time_point frame_end(Clock::time_point origin, std::uint64_t steps,
                            Clock::duration shortest_period) {
  return std::max(step_deadline(origin, steps), saturating_add(origin, shortest_period));
}

}  // namespace

Clock::time_point step_deadline(Clock::time_point start, std::uint64_t steps) {
  const auto room = Clock::time_point::max() - start;
  const auto room_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(room).count();
  const std::uint64_t max_steps = static_cast<std::uint64_t>(room_ns) / kStepNanoseconds;
  if (steps > max_steps) return Clock::time_point::max();
  const std::chrono::nanoseconds wait{static_cast<std::int64_t>(steps) * kStepNanoseconds};
  return start + std::chrono::duration_cast<Clock::duration>(wait);
}

Clock::time_point FramePacer::next_deadline(Clock::time_point now, std::uint64_t steps) {
  Clock::time_point deadline = frame_end(previous_deadline_.value_or(now), steps, shortest_period_);
  if (deadline < now) deadline = frame_end(now, steps, shortest_period_);
  previous_deadline_ = deadline;
  return deadline;
}

}  // namespace tolmarin
