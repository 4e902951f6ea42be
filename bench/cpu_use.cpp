// Shares of one core from two /proc readings.
#include "bench/cpu_use.h"

namespace tolmarin::bench {

// Each share is the CPU time the process gained between the readings over the wall time; e.g. 50
// ms of CPU across 200 ms elapsed gives 25.
CpuShare cpu_share(const e2e::CpuTime& before, const e2e::CpuTime& after,
                   std::chrono::steady_clock::duration elapsed) {
  const double wall = std::chrono::duration<double>(elapsed).count();
  const auto percent = [wall](std::chrono::nanoseconds used) {
    return 100.0 * std::chrono::duration<double>(used).count() / wall;
  };
  return {.ticked_percent = percent(after.ticked - before.ticked),
          .scheduled_percent = percent(after.scheduled - before.scheduled)};
}

}  // namespace tolmarin::bench
