// The wait between frames serves the window system: quitting, redrawing and the window
// manager's ping happen at once, also during a wait of many seconds, and clicks are counted by
// when the user made them, not by when the next frame let them in.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "tests/e2e/viewer_test.h"

namespace tolmarin::e2e {
namespace {

using std::chrono::milliseconds;

// A screen large enough that a drag released in its far corner sets a wait of many seconds.
constexpr ScreenSize kLargeScreen{4096, 3072};
// What "at once" allows on a busy machine; the waits below are ten times longer or more.
constexpr auto kPromptly = milliseconds(1000);
constexpr auto kLongWaitAtLeast = std::chrono::seconds(10);
constexpr Point kPressPointer{40, 40};
constexpr auto kHoldCheck = milliseconds(700);

// A viewer on the large screen whose animation has just begun a wait of many seconds.
class LongWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    matcher_.emplace(FrameMatcher::from_assets(TOLMARIN_ASSETS_DIR));
    session_.emplace(test_launch(), kCaption, kLargeScreen);
    watch_.emplace(client(), window(), *matcher_, kExactDistance);
  }

  // Drags from over the picture to `release`, in window pixels far outside it, and returns once
  // the frame with the count set there has begun.
  void start_long_frame(Point release) {
    // Input while the frames load is overridden by the start values; wait until it counts.
    const std::optional<int> first = watch().wait_for_frame(kReactionTimeout);
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(watch().wait_for_slot_other_than(*first, kReactionTimeout).has_value());
    // Pressed where the count is small, so the frame under way ends soon.
    client().move_pointer_in(window(), kPressPointer.x, kPressPointer.y);
    client().press_button();
    client().move_pointer_in(window(), release.x, release.y);
    client().release_button();
    // The frame under way when the count changed ends within the start-up pace; the next one
    // holds.
    std::this_thread::sleep_for(kStartUpPace.frame_period * 3);
    const std::optional<int> held = watch().wait_for_frame(kReactionTimeout);
    ASSERT_TRUE(held.has_value());
    ASSERT_FALSE(watch().wait_for_slot_other_than(*held, kHoldCheck).has_value())
        << "the long frame did not begin";
    ASSERT_TRUE(session_->viewer().running()) << session_->viewer().stderr_text();
  }

  // The screen's far corner, in window pixels.
  Point far_corner() {
    const std::optional<WindowGeometry> g = client().geometry(window());
    if (!g) return {0, 0};
    return {client().screen_width() - 1 - g->root_x, client().screen_height() - 1 - g->root_y};
  }

  ViewerSession& session() { return *session_; }
  XClient& client() { return session_->client(); }
  WindowId window() const { return session_->window(); }
  FrameWatch& watch() { return *watch_; }

 private:
  std::optional<FrameMatcher> matcher_;
  std::optional<ViewerSession> session_;
  std::optional<FrameWatch> watch_;
};

struct QuitRequest {
  const char* name;
  std::function<void(ViewerSession&)> send;
  bool posix_signal = false;
};

void PrintTo(const QuitRequest& row, std::ostream* out) {
  *out << row.name;
}

class QuitDuringWaitTest : public LongWaitTest, public ::testing::WithParamInterface<QuitRequest> {
 protected:
  void SetUp() override {
    // What a signal does to a Windows program is Wine's doing, not the program's.
    if (GetParam().posix_signal && test_launch().under_wine()) {
      GTEST_SKIP() << "a Windows program gets no POSIX signals";
    }
    LongWaitTest::SetUp();
  }
};

TEST_P(QuitDuringWaitTest, EndsAtOnceWithStatusZero) {
  ASSERT_GE(pace_at(far_corner()).frame_period, kLongWaitAtLeast);
  start_long_frame(far_corner());
  const auto sent = Clock::now();
  GetParam().send(session());
  const std::optional<ExitStatus> status = session().viewer().wait_for_exit(kPromptly);
  ASSERT_TRUE(status.has_value()) << "still waiting " << kPromptly.count() << " ms after "
                                  << GetParam().name;
  EXPECT_TRUE(status->succeeded()) << status->describe();
  EXPECT_EQ(session().viewer().stderr_text(), "");
  EXPECT_LT(Clock::now() - sent, kPromptly);
}

void escape(ViewerSession& s) {
  s.client().focus(s.window());
  ASSERT_TRUE(s.client().type_key("Escape"));
}
void close_request(ViewerSession& s) {
  s.client().send_close_request(s.window());
}
void terminate(ViewerSession& s) {
  ASSERT_EQ(kill(s.viewer().pid(), SIGTERM), 0);
}
void interrupt(ViewerSession& s) {
  ASSERT_EQ(kill(s.viewer().pid(), SIGINT), 0);
}

INSTANTIATE_TEST_SUITE_P(Requests, QuitDuringWaitTest,
                         ::testing::Values(QuitRequest{"Escape", escape},
                                           QuitRequest{"CloseRequest", close_request},
                                           QuitRequest{"SIGTERM", terminate, true},
                                           QuitRequest{"SIGINT", interrupt, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LongWaitTest, AnswersTheWindowManagersPing) {
  start_long_frame(far_corner());
  EXPECT_TRUE(client().ping(window(), kPromptly));
}

TEST_F(LongWaitTest, RedrawsItsFrameWhenUncovered) {
  start_long_frame(far_corner());
  const std::optional<int> before = watch().wait_for_frame(kPromptly);
  ASSERT_TRUE(before.has_value()) << "no frame on screen before covering";

  const std::optional<WindowGeometry> g = client().geometry(window());
  ASSERT_TRUE(g.has_value());
  const WindowId cover = client().cover(g->root_x, g->root_y, g->width, g->height);
  const std::optional<Sample> covered = watch().sample();
  ASSERT_TRUE(covered.has_value());
  ASSERT_FALSE(covered->slot.has_value()) << "the cover did not hide the frame";
  client().destroy(cover);

  EXPECT_EQ(watch().wait_for_frame(kPromptly), before) << "the uncovered window shows no frame";
}

// A frame of about 2.6 s, released here; the clicks go where the pointer rested before.
constexpr Point kTwoSecondRelease{1010, 897};
constexpr auto kClickGap = milliseconds(1000);

TEST_F(LongWaitTest, TwoClicksASecondApartInOneFrameAreTwoClicks) {
  const Pace pace = pace_at(kTwoSecondRelease);
  ASSERT_GT(pace.frame_period, kClickGap * 2);
  start_long_frame(kTwoSecondRelease);
  client().move_pointer_in(window(), kSlowPointer.x, kSlowPointer.y);
  client().click();
  std::this_thread::sleep_for(kClickGap);
  client().click();
  // Past the end of the long frame and the pump that sees both clicks.
  const auto past_the_frame = std::chrono::duration_cast<milliseconds>(pace.frame_period);
  EXPECT_FALSE(session().viewer().wait_for_exit(past_the_frame).has_value())
      << "two single clicks quit as a double-click";
}

// Clicks: (gap between the two presses, frame period, where a frame boundary falls) -> a double
// click that quits, or two clicks that enter and leave scrub mode and leave the viewer running.
struct ClickRow {
  const char* name;
  milliseconds gap;
  Point rest;                 // where the pointer rests, setting the frame period
  milliseconds after_change;  // when the first press comes, after a frame change
  bool quits;
};

void PrintTo(const ClickRow& row, std::ostream* out) {
  *out << row.name;
}

// Near the middle a frame lasts about 0.13 s, at the visible far corner about 0.55 s.
constexpr Point kMiddlePointer{256, 190};

// How late a frame change may be seen and still leave the presses timed from it on the sides of
// the frame boundary that the row means: the first inside the frame, and the second too unless
// the row has it cross the boundary.
std::chrono::nanoseconds boundary_margin(const ClickRow& row, const Pace& pace) {
  const milliseconds second_press = row.after_change + row.gap;
  const milliseconds last_inside =
      second_press < pace.frame_period ? second_press : row.after_change;
  return pace.frame_period - last_inside;
}

class ClickTimingTest : public ViewerTest, public ::testing::WithParamInterface<ClickRow> {};

TEST_P(ClickTimingTest, CountsClicksByWhenTheyWereMade) {
  const ClickRow& row = GetParam();
  ASSERT_TRUE(wait_until_running().has_value());
  client().move_pointer_in(window(), row.rest.x, row.rest.y);
  const Pace pace = pace_at(row.rest);
  // One change after the move, the frames run at the rest position's pace; the clicks are timed
  // from the next. A new look waits for the change after it.
  std::optional<int> shown = watch().wait_for_frame(kReactionTimeout);
  ASSERT_TRUE(shown.has_value());
  shown = watch().wait_for_slot_other_than(*shown, kReactionTimeout);
  ASSERT_TRUE(shown.has_value());
  const auto changed_from = [&shown](const std::vector<Sample>& s) {
    return s.back().slot.has_value() && *s.back().slot != *shown;
  };
  bool changed = false;
  const Observation change = observe(boundary_margin(row, pace), [&] {
    std::vector<Sample> samples = watch().record(changed_from, kReactionTimeout);
    changed = !samples.empty() && changed_from(samples);
    if (changed) shown = samples.back().slot;
    return since_last_change(samples);
  });
  ASSERT_TRUE(change.clean()) << change.unreliable;
  ASSERT_TRUE(changed) << "the frame never changed";
  std::this_thread::sleep_for(row.after_change);
  client().click();
  std::this_thread::sleep_for(row.gap);
  client().click();

  const std::optional<ExitStatus> status = session().viewer().wait_for_exit(
      std::chrono::duration_cast<milliseconds>(pace.frame_period * 3 + kPromptly));
  if (row.quits) {
    ASSERT_TRUE(status.has_value()) << "a double-click did not quit";
    EXPECT_TRUE(status->succeeded()) << status->describe();
  } else {
    EXPECT_FALSE(status.has_value()) << "two single clicks quit as a double-click";
    // Scrub mode was entered and left, so the run goes on.
    EXPECT_TRUE(wait_until_running().has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClickTimingTest,
    ::testing::Values(ClickRow{"DoubleClickAcrossAFrameBoundary", milliseconds(120),
                               kVisibleFarCorner, milliseconds(480), true},
                      ClickRow{"DoubleClickWithinOneFrame", milliseconds(120), kVisibleFarCorner,
                               milliseconds(50), true},
                      ClickRow{"DoubleClickAcrossAShortFrame", milliseconds(150), kMiddlePointer,
                               milliseconds(60), true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolmarin::e2e
