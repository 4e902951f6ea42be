// How many delay steps the wait after a frame lasts for each delay count.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/animation.h"
#include "engine/internal_error.h"

namespace tolmarin {
namespace {

// The largest number of steps; counts whose steps would exceed it saturate here.
constexpr std::uint64_t kMaxSteps = std::numeric_limits<std::uint64_t>::max();
// Above 2^24 a float can no longer hold every integer, so the rows around it tell float counts
// from int32 ones.
constexpr std::uint64_t kTwoTo24 = std::uint64_t{1} << 24;

// One count and the number of steps it must give.
struct StepRow {
  const char* what;
  double count;
  std::uint64_t steps;
};

// The count holds a 32-bit integer or a float; both convert to double exactly.
const StepRow kStepRows[] = {
    {"large negative", -1e9, 0},
    {"negative whole", -1.0, 0},
    {"negative fraction", -0.5, 0},
    {"zero", 0.0, 1},
    {"fraction below one", 0.25, 1},
    {"just below one", static_cast<double>(0.99999994f), 1},
    {"one", 1.0, 2},
    {"fraction", 2.5f, 3},
    {"start count", 1000000, 1000001},
    {"scrub count", 50000, 50001},
    {"float of 2^24 + 1 rounds to 2^24", static_cast<float>(kTwoTo24 + 1), kTwoTo24 + 1},
    {"int32 2^24 + 1", static_cast<std::int32_t>(kTwoTo24 + 1), kTwoTo24 + 2},
    {"float 2^24 + 2", static_cast<float>(kTwoTo24 + 2), kTwoTo24 + 3},
    {"int32 maximum", std::numeric_limits<std::int32_t>::max(), std::uint64_t{1} << 31},
    {"float beyond 2^53", 0x1.000002p+60f, (std::uint64_t{0x1000002} << 36) + 1},
    {"largest float below 2^64", 0x1.fffffep+63f, (std::uint64_t{0xffffff} << 40) + 1},
    {"largest double below 2^64", 0x1.fffffffffffffp+63, kMaxSteps - 2046},
    {"2^64 saturates", 0x1p+64, kMaxSteps},
    {"largest float saturates", std::numeric_limits<float>::max(), kMaxSteps},
};

// For example 2.5 floors to 2 and gives 3 steps, and the largest double below 2^64, which is 2^64
// - 2048, gives 2^64 - 2047, that is kMaxSteps - 2046.
TEST(DelaySteps, IsFloorOfCountPlusOneAndNoneWhenNegative) {
  for (const StepRow& row : kStepRows) {
    SCOPED_TRACE(std::string(row.what) + ", count " + ::testing::PrintToString(row.count));
    EXPECT_EQ(delay_steps(row.count), row.steps);
  }
}

// Negative infinity throws as well, although every finite negative count gives 0 steps.
TEST(DelaySteps, CountThatIsNotANumberIsAnInternalError) {
  EXPECT_THROW(delay_steps(std::numeric_limits<double>::quiet_NaN()), InternalError);
  EXPECT_THROW(delay_steps(std::numeric_limits<double>::infinity()), InternalError);
  EXPECT_THROW(delay_steps(-std::numeric_limits<double>::infinity()), InternalError);
}

}  // namespace
}  // namespace tolmarin
