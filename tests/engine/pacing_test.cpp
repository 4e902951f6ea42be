// The deadline of a timed wait: proportional to the steps, saturating instead of overflowing.
#include "engine/pacing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

namespace tolmarin {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

TEST(StepDeadline, LiesStepsTimesEightyNanosecondsAhead) {
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(step_deadline(start, 0), start);
  EXPECT_EQ(step_deadline(start, 1), start + std::chrono::nanoseconds(80));
  // The start count paces 12.5 frames per second.
  EXPECT_EQ(step_deadline(start, 1000000), start + milliseconds(80));
}

TEST(StepDeadline, SaturatesAtTheClocksEndForHugeCounts) {
  // A fixed start keeps the clock's remaining room, and so this test, deterministic.
  const Clock::time_point start{std::chrono::hours(1)};
  EXPECT_EQ(step_deadline(start, std::numeric_limits<std::uint64_t>::max()),
            Clock::time_point::max());
  const auto room =
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::time_point::max() - start);
  const auto fitting = static_cast<std::uint64_t>(room.count() / kStepNanoseconds);
  EXPECT_EQ(
      step_deadline(start, fitting),
      start + std::chrono::nanoseconds(static_cast<std::int64_t>(fitting) * kStepNanoseconds));
  EXPECT_EQ(step_deadline(start, fitting + 1), Clock::time_point::max());
}

}  // namespace
}  // namespace tolmarin
