// The real wait behind one count: a timed, idle sleep proportional to the step count.
#pragma once

#include <chrono>
#include <cstdint>

namespace tolmarin {

// At the start count of 1000000 this gives 12.5 frames per second.
constexpr std::int64_t kStepNanoseconds = 80;

// Waits this short are not worth a sleep call: its overshoot would dwarf them.
constexpr std::int64_t kMinSleepNanoseconds = 50'000;

// The moment `steps` count steps after `start`; saturates at the clock's end instead of
// overflowing.
std::chrono::steady_clock::time_point step_deadline(std::chrono::steady_clock::time_point start,
                                                    std::uint64_t steps);

// Asks the system to end each sleep as close to its deadline as it can. Linux otherwise lets a
// sleep run up to 50 µs late so that it can batch wake-ups, which alone is half a percent of a
// frame at the fastest counts a resting pointer sets.
void request_precise_wakeups();

// Sleeps for `steps` count steps. Called from a Platform member of the same name, so call it
// qualified there: tolmarin::wait_steps(steps).
void wait_steps(std::uint64_t steps);

}  // namespace tolmarin
