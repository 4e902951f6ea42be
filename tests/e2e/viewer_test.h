// The fixture every end-to-end test shares: its own Xvfb and viewer, and a watch on the window.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/illustration.h"
#include "engine/playback.h"
#include "tests/support/frame_matcher.h"
#include "tests/support/frame_watch.h"
#include "tests/support/observation.h"
#include "tests/support/point.h"
#include "tests/support/pointer_speed.h"
#include "tests/support/viewer_launch.h"
#include "tests/support/viewer_session.h"

namespace tolmarin::e2e {

// The window shows the decoded frames unscaled, so a frame on screen equals the oracle's decode
// of the same file pixel for pixel.
constexpr double kExactDistance = 0.0;

// Generous bound for anything the viewer should do within a frame or two.
constexpr auto kReactionTimeout = std::chrono::seconds(5);

// The picture's last visible pixel, in window pixels, where a resting pointer sets the slowest
// pace over the visible picture: a count of about 6.9 million, 0.55 s a frame.
constexpr Point kVisibleFarCorner{509, 383};

// How fast the viewer runs, and so how closely it must be watched.
struct Pace {
  std::chrono::nanoseconds frame_period;  // the count's share alone, a lower bound

  // Captures less than a frame apart cannot miss a whole frame; half a frame also covers one the
  // viewer showed late and so for less than its period. A look with a longer gap is taken again.
  std::chrono::nanoseconds capture_gap_limit() const { return frame_period / 2; }
  // A frame on screen this long is held, not merely slow to change.
  std::chrono::nanoseconds steady_hold() const { return frame_period * 4; }
};

// The program this test run drives and how it starts: the Linux viewer unless the run's
// environment names another (a Windows one under Wine).
inline ViewerLaunch test_launch() {
  return launch_from_environment(TOLMARIN_VIEWER_PATH);
}

inline Pace pace_of_count(double count) {
  return {count_wait(count)};
}

// The pace a pointer resting on window pixel `p` sets.
inline Pace pace_at(Point p) {
  return pace_of_count(pointer_count(p));
}

inline const Pace kStartUpPace = pace_of_count(kStartDelayCount);
inline const Pace kSlowPace = pace_at(kSlowPointer);

// observe_cleanly under the running test's name, which the log of each new look carries.
inline Observation observe(
    Clock::duration gap_limit, const Look& look, const std::function<void()>& again = [] {}) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return observe_cleanly(std::string(test->test_suite_name()) + "." + test->name(), gap_limit, look,
                         again);
}

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    matcher_.emplace(FrameMatcher::from_assets(TOLMARIN_ASSETS_DIR));
    start_viewer();
  }

  // A fresh viewer in place of the one running, for a look that must start from the beginning.
  void start_viewer() {
    watch_.reset();
    session_.reset();
    session_.emplace(launch_, kCaption);
    watch_.emplace(client(), window(), *matcher_, kExactDistance);
    const std::optional<WindowGeometry> g = client().geometry(window());
    ASSERT_TRUE(g.has_value());
    const Point p = client().pointer();
    const bool pointer_over_window = p.x >= g->root_x && p.x < g->root_x + g->width &&
                                     p.y >= g->root_y && p.y < g->root_y + g->height;
    ASSERT_FALSE(pointer_over_window) << "the parked pointer would change the viewer's speed";
  }

  const ViewerLaunch& launch() const { return launch_; }
  ViewerSession& session() { return *session_; }
  XClient& client() { return session_->client(); }
  WindowId window() const { return session_->window(); }
  FrameWatch& watch() { return *watch_; }

  // Rests the pointer where it sets kSlowPace.
  void slow_down() { client().move_pointer_in(window(), kSlowPointer.x, kSlowPointer.y); }

  // Waits until the animation is visibly running and returns the slot it was seen on last.
  std::optional<int> wait_until_running() {
    const std::optional<int> first = watch().wait_for_frame(kReactionTimeout);
    if (!first) return std::nullopt;
    return watch().wait_for_slot_other_than(*first, kReactionTimeout);
  }

 private:
  ViewerLaunch launch_ = test_launch();
  std::optional<FrameMatcher> matcher_;
  std::optional<ViewerSession> session_;
  std::optional<FrameWatch> watch_;
};

}  // namespace tolmarin::e2e
