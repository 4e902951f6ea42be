// The input handlers: key table, quitting, scrub mode and the pointer speed product.
#include "ui/controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/internal_error.h"

namespace tolmarin {
namespace {

// These feed the non-finite cases of speed_count, both as direct arguments and as pointer
// positions.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Each row starts from a fresh form with n at kRun; the key must set the listed command without
// quitting, and space gives the same command as '*'.
TEST(KeyPress, EachCommandCharacterSetsItsCommand) {
  struct Row {
    char16_t code;
    int n;
  };
  const Row rows[] = {
      {u'-', command::kRunBackwards},      {u'+', command::kRunForwards},
      {u'/', command::kStopOrStepBack},    {u'*', command::kStopOrStepForward},
      {u' ', command::kStopOrStepForward},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.code));
    Form1 form;
    form.playback.n = command::kRun;
    form.handle(KeyPress{row.code});
    EXPECT_EQ(form.playback.n, row.n);
    EXPECT_FALSE(form.has_quit());
  }
}

TEST(KeyPress, OtherCharactersChangeNothing) {
  // Includes codes whose low byte is a command character or Escape, and look-alike minus signs.
  for (char16_t code : {u'a', u'=', u'0', u'\r', u'\0', u'\u2212', u'\uFF0B', char16_t{0x012D},
                        char16_t{0x012B}, char16_t{0x011B}}) {
    SCOPED_TRACE(static_cast<int>(code));
    Form1 form;
    // Non-default starting values for n and k, so that any write to either shows as a change.
    form.playback.n = command::kRunForwards;
    form.playback.k = 1234;
    form.handle(KeyPress{code});
    EXPECT_EQ(form.playback.n, command::kRunForwards);
    EXPECT_EQ(form.playback.k, 1234);
    EXPECT_FALSE(form.has_quit());
  }
}

// Handling a key only records a command, and tick applies whichever was recorded last: from l = 5,
// '/' after '+' and 'x' makes tick return 4 and leave n at kHold.
TEST(KeyPress, SeveralKeysBeforeATickOnlyTheLastCounts) {
  Form1 form;
  form.playback.n = command::kRun;
  form.playback.l = 5;
  form.handle(KeyPress{u'+'});
  form.handle(KeyPress{u'x'});
  form.handle(KeyPress{u'/'});
  EXPECT_EQ(tick(form.playback), 4);
  EXPECT_EQ(form.playback.n, command::kHold);
}

// Each quitting event gets a fresh form; after it, a key, a click and a move must leave n, k and
// scrub.nm exactly as they were.
TEST(Quit, EscapeDoubleClickAndCloseEachQuitAndLaterEventsAreIgnored) {
  for (const InputEvent& quitting :
       {InputEvent{KeyPress{kEscapeCode}}, InputEvent{DblClick{}}, InputEvent{CloseRequest{}}}) {
    SCOPED_TRACE(quitting.index());
    Form1 form;
    form.playback.n = command::kRun;
    form.playback.k = 1000000;
    form.handle(quitting);
    ASSERT_TRUE(form.has_quit());
    form.handle(KeyPress{u'+'});
    form.handle(Click{});
    form.handle(MouseMove{10, 10});
    EXPECT_EQ(form.playback.n, command::kRun);
    EXPECT_EQ(form.playback.k, 1000000);
    EXPECT_EQ(form.scrub.nm, 0);
  }
}

// Two clicks with no move between them: the first sets scrub.nm to 1, the second sets it back to
// 0, and every checked playback field returns to its earlier value, including the fractional k of
// 2.5.
TEST(Scrub, EnteringAndLeavingWithoutMotionRestoresTheRunStateAndKeepsTheCount) {
  Form1 form;
  form.playback = {.n = command::kRun, .l = 7, .m = 1, .mm = 0, .hl = 0, .k = 2.5};
  form.handle(Click{});
  EXPECT_EQ(form.scrub.nm, 1);
  form.handle(Click{});
  EXPECT_EQ(form.scrub.nm, 0);
  EXPECT_EQ(form.playback.n, command::kRun);
  EXPECT_EQ(form.playback.m, 1);
  EXPECT_EQ(form.playback.mm, 0);
  EXPECT_EQ(form.playback.l, 7);
  EXPECT_EQ(form.playback.k, 2.5);
}

// Trace: the saved run ticks from 7 to 8. The first move sets k to kScrubCount, and the next tick
// holds 8. y going from 40 to 41 steps to 9, and 30 steps back to 8. The closing click restores n
// = kRun with mm = 1 but leaves k at kScrubCount, so the run resumes forwards to 9.
TEST(Scrub, MotionStepsAtTheScrubCountAndLeavingRestoresTheSavedRun) {
  Form1 form;
  form.playback = {.n = command::kRun, .l = 7, .m = 0, .mm = 1, .hl = 0, .k = 1000000};
  form.handle(Click{});
  // The saved run keeps going until the first motion.
  EXPECT_EQ(tick(form.playback), 8);
  form.handle(MouseMove{300, 40});
  EXPECT_EQ(form.playback.k, kScrubCount);
  EXPECT_EQ(tick(form.playback), 8);  // the first motion stops a running animation in place
  form.handle(MouseMove{300, 41});
  EXPECT_EQ(tick(form.playback), 9);
  form.handle(MouseMove{300, 30});
  EXPECT_EQ(tick(form.playback), 8);
  form.handle(Click{});
  EXPECT_EQ(form.playback.n, command::kRun);
  EXPECT_EQ(form.playback.mm, 1);
  EXPECT_EQ(form.playback.k, kScrubCount);
  EXPECT_EQ(tick(form.playback), 9);
}

// Each move is compared with the y kept in scrub.yyy; a greater or equal y gives
// kStopOrStepForward and a smaller one gives kStopOrStepBack. For example, 12.25 after 12.5 steps
// back, and the second -3.0 steps forward because equal counts as level.
TEST(Scrub, DownwardOrLevelMotionStepsForwardAndUpwardStepsBack) {
  struct Step {
    float y;
    int n;
  };
  // The first motion compares with an empty yyy, which reads as 0.
  const Step steps[] = {
      {0.0f, command::kStopOrStepForward},   {12.5f, command::kStopOrStepForward},
      {12.5f, command::kStopOrStepForward},  {12.25f, command::kStopOrStepBack},
      {-3.0f, command::kStopOrStepBack},     {-3.0f, command::kStopOrStepForward},
      {500.0f, command::kStopOrStepForward},
  };
  Form1 form;
  form.handle(Click{});
  for (const Step& step : steps) {
    SCOPED_TRACE(step.y);
    form.handle(MouseMove{100, step.y});
    EXPECT_EQ(form.playback.n, step.n);
    EXPECT_EQ(form.scrub.yyy, step.y);
  }
}

// A key pressed in scrub mode still sets n, but the next move overwrites it; 190 compared with the
// initial 0 counts as downward, so the step is forward.
TEST(Scrub, FirstMotionAboveZeroCountsAsDownwardAndKeyInScrubModeIsOverriddenByMotion) {
  Form1 form;
  form.handle(Click{});
  form.handle(KeyPress{u'-'});
  EXPECT_EQ(form.playback.n, command::kRunBackwards);
  form.handle(MouseMove{0, 190});
  EXPECT_EQ(form.playback.n, command::kStopOrStepForward);
}

// 0.5 × 70 × 0.25 = 8.75 shows that fractional positions are scaled too, and -2 × 70 × 3 = -420
// shows that the sign is kept.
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
  constexpr std::uint64_t b = 15408053;
  const float x = std::ldexp(static_cast<float>(a), -15);
  const float y = std::ldexp(static_cast<float>(b), -16);
  // a * 70 * b is about 1.8e16, which fits in uint64_t exactly, so the conversion to float is the
  // only rounding; the ldexp by -31 is exact.
  const float exact = std::ldexp(static_cast<float>(a * 70 * b), -31);
  // These two guards prove that a and b really separate the float-order and double-order products
  // from the exact one, so the final check can tell them apart.
  ASSERT_NE((x * 70.0f) * y, exact);
  ASSERT_NE(static_cast<float>((double{x} * 70.0) * double{y}), exact);
  EXPECT_EQ(speed_count(x, y), exact);

  // With no click first, a move stores speed_count of its position in playback.k.
  Form1 form;
  form.handle(MouseMove{x, y});
  EXPECT_EQ(form.playback.k, exact);
}

// 1e20 × 70 × 1e20 overflows float and 0 × infinity is NaN, so every row is non-finite; the form
// must throw the same InternalError and keep k at 1000000.
TEST(SpeedCount, NonFiniteProductIsAnInternalErrorAndLeavesTheCount) {
  const float cases[][2] = {
      {kNaN, 1}, {1, kNaN}, {0, kInfinity}, {kInfinity, 1}, {1e20f, 1e20f}, {-1e20f, 1e20f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c[0] << " x " << c[1]);
    EXPECT_THROW(speed_count(c[0], c[1]), InternalError);
    Form1 form;
    form.playback.k = 1000000;
    EXPECT_THROW(form.handle(MouseMove{c[0], c[1]}), InternalError);
    EXPECT_EQ(form.playback.k, 1000000);
  }
}

TEST(SpeedCount, OverflowsOnlyWhenTheRoundedProductDoes) {
  // The exact product lies just above the largest float but rounds down to it.
  const float x = 0x1.d41d32p+121f;
  // nextafter raises x by one float, which is enough for the rounded product to pass the largest
  // float, so that call must throw.
  const float y = 0x1.000008p+0f;
  constexpr float kLargest = std::numeric_limits<float>::max();
  ASSERT_GT(static_cast<long double>(x) * 70 * y, static_cast<long double>(kLargest));
  EXPECT_EQ(speed_count(x, y), kLargest);
  EXPECT_THROW(speed_count(std::nextafter(x, kInfinity), y), InternalError);
}

}  // namespace
}  // namespace tolmarin
