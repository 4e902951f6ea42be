// Frame deadlines: proportional to the steps, chained, bounded by the display, saturating.
#include "engine/pacing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

namespace tolmarin {
namespace {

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

using std::chrono::microseconds;
constexpr auto kRefresh = microseconds(16'667);

// One frame after another: when the next deadline is asked for, and what it must be.
struct PaceRow {
  const char* what;
  Clock::duration asked_after_previous;  // how late after the previous deadline it is asked for
  std::uint64_t steps;
  Clock::duration after_previous;  // the expected deadline, from the previous one
  bool from_now;                   // the expected deadline counts from the moment it is asked for
};

TEST(FramePacer, ChainsDeadlinesAbsorbsLatenessAndStartsAfreshWhenBehind) {
  const PaceRow rows[] = {
      {"on time", microseconds(0), 1'000'000, milliseconds(80), false},
      {"a late wake-up is absorbed", microseconds(600), 1'000'000, milliseconds(80), false},
      {"a count change starts from the previous deadline", microseconds(300), 250'000,
       milliseconds(20), false},
      {"no faster than the display refreshes", microseconds(100), 0, kRefresh, false},
      {"a count just below one refresh", microseconds(100), 200'000, kRefresh, false},
      {"fallen behind: afresh from now", milliseconds(95), 1'000'000, milliseconds(80), true},
      {"fallen behind at top speed", milliseconds(20), 0, kRefresh, true},
  };
  for (const PaceRow& row : rows) {
    SCOPED_TRACE(row.what);
    const Clock::time_point start{std::chrono::hours(1)};
    FramePacer pacer(kRefresh);
    const Clock::time_point first = pacer.next_deadline(start, 1'000'000);
    ASSERT_EQ(first, start + milliseconds(80));
    const Clock::time_point asked = first + row.asked_after_previous;
    const Clock::time_point expected = (row.from_now ? asked : first) + row.after_previous;
    EXPECT_EQ(pacer.next_deadline(asked, row.steps), expected);
  }
}

TEST(FramePacer, KeepsAWholeCycleExactWhenEveryWakeUpIsLate) {
  const Clock::time_point start{std::chrono::hours(1)};
  FramePacer pacer(kRefresh);
  Clock::time_point deadline = pacer.next_deadline(start, 1'000'000);
  for (int frame = 1; frame < 24; ++frame) {
    deadline = pacer.next_deadline(deadline + microseconds(700), 1'000'000);
  }
  EXPECT_EQ(deadline - start, milliseconds(24 * 80));
}

TEST(FramePacer, SaturatesForHugeCounts) {
  const Clock::time_point start{std::chrono::hours(1)};
  FramePacer pacer(kRefresh);
  EXPECT_EQ(pacer.next_deadline(start, std::numeric_limits<std::uint64_t>::max()),
            Clock::time_point::max());
}

}  // namespace
}  // namespace tolmarin
