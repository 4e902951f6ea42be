// The real wait behind one count: sleeps on the monotonic clock, never spins.
#include "engine/pacing.h"

#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace tolmarin {

std::chrono::steady_clock::time_point step_deadline(std::chrono::steady_clock::time_point start,
                                                    std::uint64_t steps) {
  using Clock = std::chrono::steady_clock;
  const auto room = Clock::time_point::max() - start;
  const auto room_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(room).count();
  const std::uint64_t max_steps = static_cast<std::uint64_t>(room_ns) / kStepNanoseconds;
  if (steps > max_steps) return Clock::time_point::max();
  const std::chrono::nanoseconds wait{static_cast<std::int64_t>(steps) * kStepNanoseconds};
  return start + std::chrono::duration_cast<Clock::duration>(wait);
}

void request_precise_wakeups() {
#ifdef __linux__
  // The shortest slack there is; failing leaves the default, which is only less precise.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

void wait_steps(std::uint64_t steps) {
  if (steps < static_cast<std::uint64_t>(kMinSleepNanoseconds / kStepNanoseconds)) return;
  std::this_thread::sleep_until(step_deadline(std::chrono::steady_clock::now(), steps));
}

}  // namespace tolmarin
