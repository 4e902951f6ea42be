// The input handlers: key table, quitting, scrub mode and the pointer speed product.
#include "controls/controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/internal_error.h"
#include "engine/key_bindings.h"

namespace tolmarin {
namespace {

// These values feed the non-finite cases below.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Each case starts from a running state, so the check sees the key replace kRun. Space sets the
// same command as '*'.
TEST(KeyPress, EachCommandCharacterSetsItsCommand) {
  struct Row {
    char character;
    Command command;
  };
  const Row rows[] = {
      {'-', Command::kRunBackwards},      {'+', Command::kRunForwards},
      {'/', Command::kStopOrStepBack},    {'*', Command::kStopOrStepForward},
      {' ', Command::kStopOrStepForward},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.character);
    Controls controls;
    controls.playback().command = Command::kRun;
    controls.handle(KeyPress{row.character});
    EXPECT_EQ(controls.playback().command, row.command);
    EXPECT_FALSE(controls.has_quit());
  }
}

// The command is left as a pending kRunForwards to show that an unbound byte does not overwrite an
// unconsumed command. The delay count must not change either.
TEST(KeyPress, OtherCharactersChangeNothing) {
  // Includes bytes that begin and continue look-alike signs (U+2212 minus, U+FF0B plus).
  for (char code : {'a', '=', '0', '\r', '\0', '\xE2', '\x88', '\x92', '\xEF', '\xBC', '\x8B'}) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(code)));
    Controls controls;
    controls.playback().command = Command::kRunForwards;
    controls.playback().delay_count = 1234;
    controls.handle(KeyPress{code});
    EXPECT_EQ(controls.playback().command, Command::kRunForwards);
    EXPECT_EQ(controls.playback().delay_count, 1234);
    EXPECT_FALSE(controls.has_quit());
  }
}

// The window system hands on only these characters, one byte each, so no byte of a character
// beyond ASCII can be taken for one.
TEST(KeyBindings, ExactlyTheFiveCommandCharactersAreBound) {
  // All 256 byte values are scanned in ascending order, so the bound set comes out sorted by byte.
  std::string bound;
  for (int byte = 0; byte < 256; ++byte) {
    if (is_bound_key(static_cast<char>(byte))) bound += static_cast<char>(byte);
  }
  EXPECT_EQ(bound, " *+-/");
}

// Each key overwrites the pending command and 'x' is ignored, so '/' (kStopOrStepBack) is what
// remains. With the default kNone direction, the tick steps 5 back to 4 and leaves kHold.
TEST(KeyPress, SeveralKeysBeforeATickOnlyTheLastCounts) {
  Controls controls;
  controls.playback().command = Command::kRun;
  controls.playback().position = 5;
  controls.handle(KeyPress{'+'});
  controls.handle(KeyPress{'x'});
  controls.handle(KeyPress{'/'});
  EXPECT_EQ(tick(controls.playback()), 4);
  EXPECT_EQ(controls.playback().command, Command::kHold);
}

// After quitting, a key, a click and a motion must all leave the command, delay count and scrub
// state exactly as they were when the quit arrived.
TEST(Quit, EscapeDoubleClickAndCloseEachQuitAndLaterEventsAreIgnored) {
  for (const InputEvent& quitting :
       {InputEvent{KeyPress{kEscapeKey}}, InputEvent{DoubleClick{}}, InputEvent{CloseRequest{}}}) {
    SCOPED_TRACE(quitting.index());
    Controls controls;
    controls.playback().command = Command::kRun;
    controls.playback().delay_count = 1000000;
    controls.handle(quitting);
    ASSERT_TRUE(controls.has_quit());
    controls.handle(KeyPress{'+'});
    controls.handle(Click{});
    controls.handle(PointerMotion{10, 10});
    EXPECT_EQ(controls.playback().command, Command::kRun);
    EXPECT_EQ(controls.playback().delay_count, 1000000);
    EXPECT_FALSE(controls.scrub().active);
  }
}

// Entering scrub mode and leaving it with no motion in between must put the command, direction,
// position and a fractional delay count back unchanged.
TEST(Scrub, EnteringAndLeavingWithoutMotionRestoresTheRunStateAndKeepsTheCount) {
  Controls controls;
  controls.playback() = {.command = Command::kRun,
                         .position = 7,
                         .direction = RunDirection::kBackwards,
                         .delay_count = 2.5};
  controls.handle(Click{});
  EXPECT_TRUE(controls.scrub().active);
  controls.handle(Click{});
  EXPECT_FALSE(controls.scrub().active);
  EXPECT_EQ(controls.playback().command, Command::kRun);
  EXPECT_EQ(controls.playback().direction, RunDirection::kBackwards);
  EXPECT_EQ(controls.playback().position, 7);
  EXPECT_EQ(controls.playback().delay_count, 2.5);
}

// Trace: the run moves 7 to 8. The first motion (y 40, above a last y of 0) becomes
// kStopOrStepForward, and because the direction was kForwards the tick holds at 8. Moving to y 41
// steps to 9, and y 30 steps back to 8. Leaving restores the forward run, which ticks to 9, while
// the scrub delay count stays.
TEST(Scrub, MotionStepsAtTheScrubCountAndLeavingRestoresTheSavedRun) {
  Controls controls;
  controls.playback() = {.command = Command::kRun,
                         .position = 7,
                         .direction = RunDirection::kForwards,
                         .delay_count = 1000000};
  controls.handle(Click{});
  // The saved run keeps going until the first motion.
  EXPECT_EQ(tick(controls.playback()), 8);
  controls.handle(PointerMotion{300, 40});
  EXPECT_EQ(controls.playback().delay_count, kScrubDelayCount);
  EXPECT_EQ(tick(controls.playback()), 8);  // the first motion stops a running animation in place
  controls.handle(PointerMotion{300, 41});
  EXPECT_EQ(tick(controls.playback()), 9);
  controls.handle(PointerMotion{300, 30});
  EXPECT_EQ(tick(controls.playback()), 8);
  controls.handle(Click{});
  EXPECT_EQ(controls.playback().command, Command::kRun);
  EXPECT_EQ(controls.playback().direction, RunDirection::kForwards);
  EXPECT_EQ(controls.playback().delay_count, kScrubDelayCount);
  EXPECT_EQ(tick(controls.playback()), 9);
}

// A y equal to the last one counts as forward. `last_y` takes every new y, including negative
// values.
TEST(Scrub, DownwardOrLevelMotionStepsForwardAndUpwardStepsBack) {
  struct Step {
    float y;
    Command command;
  };
  // The first motion compares with a last y that was never set, which reads as 0.
  const Step steps[] = {
      {0.0f, Command::kStopOrStepForward},   {12.5f, Command::kStopOrStepForward},
      {12.5f, Command::kStopOrStepForward},  {12.25f, Command::kStopOrStepBack},
      {-3.0f, Command::kStopOrStepBack},     {-3.0f, Command::kStopOrStepForward},
      {500.0f, Command::kStopOrStepForward},
  };
  Controls controls;
  controls.handle(Click{});
  for (const Step& step : steps) {
    SCOPED_TRACE(step.y);
    controls.handle(PointerMotion{100, step.y});
    EXPECT_EQ(controls.playback().command, step.command);
    EXPECT_EQ(controls.scrub().last_y, step.y);
  }
}

// A key pressed in scrub mode still sets the command, but the next motion replaces it.
TEST(Scrub, FirstMotionAboveZeroCountsAsDownwardAndKeyInScrubModeIsOverriddenByMotion) {
  Controls controls;
  controls.handle(Click{});
  controls.handle(KeyPress{'-'});
  EXPECT_EQ(controls.playback().command, Command::kRunBackwards);
  controls.handle(PointerMotion{0, 190});
  EXPECT_EQ(controls.playback().command, Command::kStopOrStepForward);
}

// The expected values trace as follows: 100 * 70 * 100 = 700000, -2 * 70 * 3 = -420, and 0.5 * 70
// * 0.25 = 8.75.
TEST(SpeedCount, IsTheProductOfPositionAndSeventy) {
  EXPECT_EQ(speed_count(100, 100), 700000.0f);
  EXPECT_EQ(speed_count(0, 150), 0.0f);
  EXPECT_EQ(speed_count(-2, 3), -420.0f);
  EXPECT_EQ(speed_count(0.5f, 0.25f), 8.75f);
}

TEST(SpeedCount, RoundsTheExactProductOnceToFloat) {
  // x = a * 2^-15 and y = b * 2^-16, so the exact product is a * 70 * b * 2^-31; a and b were
  // chosen so that rounding twice (through float or through double) lands one float away.
  constexpr std::uint64_t a = 16767425;
  // Both a and b are below 2^24, so x and y hold them exactly as floats. Their product with 70
  // also fits in 64 bits, so `exact` is rounded only once.
  constexpr std::uint64_t b = 15408053;
  const float x = std::ldexp(static_cast<float>(a), -15);
  const float y = std::ldexp(static_cast<float>(b), -16);
  const float exact = std::ldexp(static_cast<float>(a * 70 * b), -31);
  ASSERT_NE((x * 70.0f) * y, exact);
  ASSERT_NE(static_cast<float>((double{x} * 70.0) * double{y}), exact);
  EXPECT_EQ(speed_count(x, y), exact);

  // Checks that pointer motion stores this singly rounded product as the delay count.
  Controls controls;
  controls.handle(PointerMotion{x, y});
  EXPECT_EQ(controls.playback().delay_count, exact);
}

TEST(SpeedCount, NonFiniteProductIsAnInternalErrorAndLeavesTheCount) {
  // NaN inputs, 0 times infinity (which gives NaN), an infinite input, and 1e20 times 1e20 (beyond
  // float's range) must all throw. The throw must come both from `speed_count` and from `handle`,
  // with the count left alone.
  const float cases[][2] = {
      {kNaN, 1}, {1, kNaN}, {0, kInfinity}, {kInfinity, 1}, {1e20f, 1e20f}, {-1e20f, 1e20f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c[0] << " x " << c[1]);
    EXPECT_THROW(speed_count(c[0], c[1]), InternalError);
    Controls controls;
    controls.playback().delay_count = 1000000;
    EXPECT_THROW(controls.handle(PointerMotion{c[0], c[1]}), InternalError);
    EXPECT_EQ(controls.playback().delay_count, 1000000);
  }
}

TEST(SpeedCount, OverflowsOnlyWhenTheRoundedProductDoes) {
  // The exact product lies just above the largest float but rounds down to it.
  const float x = 0x1.d41d32p+121f;
  const float y = 0x1.000008p+0f;
  constexpr float kLargest = std::numeric_limits<float>::max();
  ASSERT_GT(static_cast<long double>(x) * 70 * y, static_cast<long double>(kLargest));
  EXPECT_EQ(speed_count(x, y), kLargest);
  // One ulp larger x pushes the rounded product past the largest float, so it must throw.
  EXPECT_THROW(speed_count(std::nextafter(x, kInfinity), y), InternalError);
}

}  // namespace
}  // namespace tolmarin
