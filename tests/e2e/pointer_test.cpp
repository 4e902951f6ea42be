// The pointer: its position sets the speed, and a click toggles scrubbing by vertical motion.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/illustration.h"
#include "tests/e2e/viewer_test.h"
#include "tests/support/process_stats.h"

namespace tolmarin::e2e {
namespace {

// Window pixels. Near the picture's top-left corner the count is near 0 (as fast as it goes); at
// the visible far corner it is about 7 times the start-up count.
constexpr Point kNearCorner{4, 4};
// Below and right of the window, where the pointer leaves it.
constexpr Point kOffWindow{560, 430};
// About two y units: a clear move up or down.
constexpr int kMotionPixels = 4;
constexpr int kMinSingleSteps = 5;
// Near the corner the frames change faster than at the start-up pace, so captures less than a
// start-up frame apart see a change at nearly every capture: over 12 a second, more than the
// checks below need. No watch follows every frame there; only how often it looks matters.
const auto kFastCaptureGapLimit = kStartUpPace.frame_period;

// A look of `duration` whose captures came at most `gap_limit` apart.
Observation look_for(FrameWatch& watch, Clock::duration gap_limit,
                     std::chrono::milliseconds duration) {
  return observe(gap_limit, [&] { return watch.record_for(duration); });
}

// Frame changes seen per second in a look of `duration`.
double changes_per_second(const Observation& look, std::chrono::milliseconds duration) {
  const double changes = static_cast<double>(slot_steps(look.samples).size());
  return changes * 1000.0 / static_cast<double>(duration.count());
}

using PointerTest = ViewerTest;

TEST_F(PointerTest, PointerPositionSetsTheSpeed) {
  ASSERT_TRUE(wait_until_running().has_value());

  client().move_pointer_in(window(), kNearCorner.x, kNearCorner.y);
  const auto fast_span = std::chrono::milliseconds(1000);
  const Observation fast = look_for(watch(), kFastCaptureGapLimit, fast_span);
  ASSERT_TRUE(fast.clean()) << fast.unreliable;
  client().move_pointer_in(window(), kVisibleFarCorner.x, kVisibleFarCorner.y);
  // Several frames of the far corner's pace, which is about half a second.
  const auto slow_span = std::chrono::milliseconds(2000);
  const Observation slow =
      look_for(watch(), pace_at(kVisibleFarCorner).capture_gap_limit(), slow_span);
  ASSERT_TRUE(slow.clean()) << slow.unreliable;

  // The counts differ by a factor of thousands; a factor of 4 leaves room for a busy machine.
  const double fast_per_second = changes_per_second(fast, fast_span);
  const double slow_per_second = changes_per_second(slow, slow_span);
  EXPECT_GT(fast_per_second, 4 * slow_per_second)
      << "changes per second: near the origin " << fast_per_second << ", at the far corner "
      << slow_per_second;
}

TEST_F(PointerTest, ScrubModeStepsWithVerticalMotionAndSecondClickResumesTheRun) {
  ASSERT_TRUE(wait_until_running().has_value());
  client().focus(window());
  ASSERT_TRUE(client().type_key("minus"));
  // Only the last step counts, and a new look only waits for another: the run goes on backwards
  // meanwhile.
  const Observation backwards = observe(kStartUpPace.capture_gap_limit(), [this] {
    return since_last_change(watch().record(
        [](const auto& s) {
          const std::vector<SlotStep> steps = slot_steps(s);
          return !steps.empty() && steps.back().delta == -1;
        },
        kReactionTimeout));
  });
  ASSERT_TRUE(backwards.clean()) << backwards.unreliable;
  const std::vector<SlotStep> turned = slot_steps(backwards.samples);
  ASSERT_TRUE(!turned.empty() && turned.back().delta == -1)
      << "not running backwards: " << describe(turned);

  // Entering scrub mode keeps the run going until the first motion, which stops it where it is.
  // Two frame changes after the click show that, and that the viewer has taken the click in: the
  // wait for the second began by taking in all input. Under Wine a motion that follows a click at
  // once is sometimes taken in before the click's release, so it must wait until then.
  slow_down();
  client().click();
  std::optional<int> running = watch().wait_for_frame(kReactionTimeout);
  for (int change = 0; change < 2 && running; ++change) {
    running = watch().wait_for_slot_other_than(*running, kReactionTimeout);
  }
  ASSERT_TRUE(running.has_value()) << "the click alone stopped the run";
  const Point at{kSlowPointer.x, kSlowPointer.y + kMotionPixels};
  client().move_pointer_in(window(), at.x, at.y);
  const std::optional<int> held =
      watch().wait_until_steady(kSlowPace.steady_hold(), kReactionTimeout);
  ASSERT_TRUE(held.has_value()) << "the first motion in scrub mode did not stop the run";

  struct Move {
    const char* what;
    Point to;
    int expected_slot;
  };
  const Move moves[] = {
      {"down", {at.x, at.y + kMotionPixels}, wrap_position(*held + 1)},
      {"up", {at.x, at.y - kMotionPixels}, *held},
      {"level counts as down",
       {at.x + kMotionPixels, at.y - kMotionPixels},
       wrap_position(*held + 1)},
  };
  int shown = *held;
  for (const Move& move : moves) {
    SCOPED_TRACE(move.what);
    client().move_pointer_in(window(), move.to.x, move.to.y);
    EXPECT_EQ(watch().wait_for_slot_other_than(shown, kReactionTimeout), move.expected_slot);
    const std::optional<int> steady =
        watch().wait_until_steady(kSlowPace.steady_hold(), kReactionTimeout);
    ASSERT_EQ(steady, move.expected_slot) << "one motion must make one step";
    shown = *steady;
  }

  // The second click restores the backward run, which leaves the held frame; the pointer then
  // sets a pace the watch can follow.
  client().click();
  ASSERT_TRUE(watch().wait_for_slot_other_than(shown, kReactionTimeout).has_value())
      << "the second click did not resume the run";
  slow_down();
  const Observation resumed = observe(kSlowPace.capture_gap_limit(), [this] {
    return watch().record(
        [](const auto& s) { return static_cast<int>(slot_steps(s).size()) >= kMinSingleSteps; },
        kReactionTimeout);
  });
  ASSERT_TRUE(resumed.clean()) << resumed.unreliable;
  const std::vector<SlotStep> steps = slot_steps(resumed.samples);
  for (const SlotStep& step : steps) EXPECT_EQ(step.delta, -1) << describe(steps);
  EXPECT_GE(static_cast<int>(steps.size()), kMinSingleSteps) << describe(steps);
}

// A click is made where the button is released on the picture, however quickly the pointer
// leaves afterwards; a drag off the window before it does not change that. Each row clicks twice,
// into scrub mode and out again, and each click is followed by a quick move off the window.
struct ClickThenLeave {
  const char* name;
  bool drag_off_first;
};

void PrintTo(const ClickThenLeave& row, std::ostream* out) {
  *out << row.name;
}

class ClickThenLeaveTest : public ViewerTest, public ::testing::WithParamInterface<ClickThenLeave> {
 protected:
  void click_and_leave() {
    client().move_pointer_in(window(), kSlowPointer.x, kSlowPointer.y);
    client().press_button();
    if (GetParam().drag_off_first) {
      client().move_pointer_in(window(), kOffWindow.x, kOffWindow.y);
      client().move_pointer_in(window(), kSlowPointer.x, kSlowPointer.y);
    }
    client().release_button();
    // As a hand leaves: the pointer is a few pixels on when the release has been seen, and off
    // the window a few motions later. Wine would place a release that reaches it together with
    // a jump off the window at the jump's end, so the first motion waits for the release.
    for (int step = 1; step <= kLeaveSteps; ++step) {
      std::this_thread::sleep_for(kLeaveStepTime);
      client().move_pointer_in(
          window(), kSlowPointer.x + (kOffWindow.x - kSlowPointer.x) * step / kLeaveSteps,
          kSlowPointer.y + (kOffWindow.y - kSlowPointer.y) * step / kLeaveSteps);
    }
  }
  // Back over the picture: in scrub mode the first motion stops the run, otherwise it sets a
  // slow pace.
  void come_back() {
    client().move_pointer_in(window(), kSlowPointer.x, kSlowPointer.y + kMotionPixels);
  }

  static constexpr int kLeaveSteps = 8;
  static constexpr auto kLeaveStepTime = std::chrono::milliseconds(8);
};

TEST_P(ClickThenLeaveTest, CountsTheClick) {
  ASSERT_TRUE(wait_until_running().has_value());
  slow_down();

  click_and_leave();
  come_back();
  EXPECT_TRUE(watch().wait_until_steady(kSlowPace.steady_hold(), kReactionTimeout).has_value())
      << "the first click did not enter scrub mode";

  click_and_leave();
  come_back();
  std::optional<int> shown = watch().wait_for_frame(kReactionTimeout);
  for (int change = 0; change < 2 && shown; ++change) {
    shown = watch().wait_for_slot_other_than(*shown, kReactionTimeout);
  }
  EXPECT_TRUE(shown.has_value()) << "the second click did not leave scrub mode";
}

INSTANTIATE_TEST_SUITE_P(Clicks, ClickThenLeaveTest,
                         ::testing::Values(ClickThenLeave{"Click", false},
                                           ClickThenLeave{"DragOffAndBack", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fastest count shows frames no faster than a display refreshes (60 Hz where, as on Xvfb, it
// reports no rate), so the viewer stays light.
constexpr double kMostChangesPerSecond = 70;
constexpr double kMostCpuShare = 0.25;

TEST_F(PointerTest, TopSpeedIsBoundedByTheDisplay) {
  ASSERT_TRUE(wait_until_running().has_value());
  client().move_pointer_in(window(), kNearCorner.x, kNearCorner.y);
  std::this_thread::sleep_for(kStartUpPace.frame_period * 2);

  const auto span = std::chrono::milliseconds(2000);
  std::chrono::nanoseconds cpu_used{0};
  const Observation top = observe(kFastCaptureGapLimit, [&] {
    const std::chrono::nanoseconds cpu_before = cpu_time(session().viewer().pid()).scheduled;
    std::vector<Sample> samples = watch().record_for(span);
    cpu_used = cpu_time(session().viewer().pid()).scheduled - cpu_before;
    return samples;
  });
  ASSERT_TRUE(top.clean()) << top.unreliable;

  const double per_second = changes_per_second(top, span);
  EXPECT_LE(per_second, kMostChangesPerSecond);
  EXPECT_GT(per_second, 10.0) << "not running at speed";
  EXPECT_LT(std::chrono::duration<double>(cpu_used) / span, kMostCpuShare);
}

// Leaving the window is not a motion over the picture: the pace the resting pointer set stays.
struct Exit {
  const char* name;
  Point outside;  // window pixels
};

void PrintTo(const Exit& row, std::ostream* out) {
  *out << row.name;
}

class LeaveTest : public ViewerTest, public ::testing::WithParamInterface<Exit> {};

TEST_P(LeaveTest, KeepsTheSpeedSetOverThePicture) {
  ASSERT_TRUE(wait_until_running().has_value());
  slow_down();
  std::this_thread::sleep_for(kSlowPace.frame_period * 2);
  client().move_pointer_in(window(), GetParam().outside.x, GetParam().outside.y);

  // The slow pace is 5 frames a second; the edge nearest the top-left exit would give top speed
  // and the bottom-right one under 2.
  const auto span = std::chrono::milliseconds(2000);
  const Observation look = look_for(watch(), kSlowPace.capture_gap_limit(), span);
  ASSERT_TRUE(look.clean()) << look.unreliable;
  const double per_second = changes_per_second(look, span);
  EXPECT_GT(per_second, 3.0);
  EXPECT_LT(per_second, 7.5);
}

INSTANTIATE_TEST_SUITE_P(Exits, LeaveTest,
                         ::testing::Values(Exit{"TopLeft", {-40, -40}},
                                           Exit{"BottomRight", kOffWindow}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolmarin::e2e
