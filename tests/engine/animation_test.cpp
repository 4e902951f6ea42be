// The animation's sequence run against a scripted platform: order of calls, start values, waits,
// quitting.
#include "engine/animation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "engine/illustration.h"
#include "fake_platform.h"

namespace tolmarin {
namespace {

// Frame 0 is loaded and shown before any pump, and each later frame's load is followed by one
// pump, so loading takes one pump fewer than there are frames.
constexpr int kLoadingPumps = kFrameCount - 1;
// The pump right after the last load is the first one of the running loop, where scripted playback
// input first takes effect.
constexpr int kFirstLoopPump = kLoadingPumps + 1;
// One delay step, the unit in which run logs its waits.
constexpr std::chrono::nanoseconds kStep{kStepNanoseconds};

// Runs the steps as a desktop's driver does, the clock jumping to each one's due time, and logs
// each wait in delay steps.
void run(FakePlatform& platform, Controls& controls) {
  // The animation drives the controls' own playback state, so tests read the results back from
  // controls after the run.
  Animation animation(platform, controls, controls.playback());
  Clock::time_point now{};
  // A step returning nullopt ends the run; a step returning the current time asks to be called
  // again at once.
  while (const auto due = animation.step(now)) {
    // Steps due at once, as during loading, log nothing, so only real waits appear; the start
    // count of 1000000 logs as "wait 1000001".
    if (*due > now) platform.log().push_back("wait " + std::to_string((*due - now) / kStep));
    // The clock jumps straight to each deadline, so every step after a wait comes exactly on time,
    // never early.
    now = *due;
  }
}

// The calls of an undisturbed start-up run, through pump call number `last_pump`.
std::vector<std::string> start_up_log(int last_pump) {
  // Frame 0 needs no pump: it is loaded and shown first.
  std::vector<std::string> log{"load 0", "show 0"};
  int pumps = 0;
  // Loading stops early when the last pump falls within it, as when a run quits while still
  // loading.
  for (int position = 1; position < kFrameCount && pumps < last_pump; ++position, ++pumps) {
    log.push_back("load " + std::to_string(position));
    log.emplace_back("pump");
  }
  // The loop starts at frame 1 because the start-up run ticks forwards from 0; each cycle shows,
  // waits the start count's 1000001 steps, takes events in and pumps, and wrap_position takes 23
  // back to 0.
  for (int position = 1; pumps < last_pump; position = wrap_position(position + 1), ++pumps) {
    log.push_back("show " + std::to_string(position));
    log.emplace_back("wait 1000001");
    log.emplace_back("take in");
    log.emplace_back("pump");
  }
  return log;
}

// Drops the frame 0 shown before loading, leaving only the frames chosen by ticks.
std::vector<int> shown_after_loading(const FakePlatform& platform) {
  return {platform.shown().begin() + 1, platform.shown().end()};
}

TEST(Animation, LoadsAllFramesThenTicksShowsWaitsAndPumps) {
  FakePlatform platform;
  Controls controls;
  const int last_pump = kFirstLoopPump + 25;  // far enough to wrap from 23 to 0
  platform.at_pump(last_pump, KeyPress{kEscapeKey});
  run(platform, controls);
  EXPECT_EQ(platform.log(), start_up_log(last_pump));
}

TEST(Animation, SetsStartValuesAndLeavesPositionAndDirection) {
  FakePlatform platform;
  Controls controls;
  controls.playback().position = 10;
  controls.playback().direction = RunDirection::kBackwards;
  controls.playback().delay_count = 3;
  platform.at_pump(kFirstLoopPump, KeyPress{kEscapeKey});
  run(platform, controls);
  // Position 10 running backwards ticks to 9, so the start values set the command and the delay
  // count but left position and direction alone.
  EXPECT_EQ(shown_after_loading(platform), std::vector<int>{9});
  EXPECT_EQ(controls.playback().command, Command::kRun);
  EXPECT_EQ(controls.playback().delay_count, 1000000);
}

TEST(Animation, InputDuringLoadingIsOverwrittenByTheStartValues) {
  FakePlatform platform;
  Controls controls;
  platform.at_pump(1, KeyPress{'-'});
  platform.at_pump(10, PointerMotion{100, 100});
  platform.at_pump(kLoadingPumps, KeyPress{'/'});
  platform.at_pump(kFirstLoopPump + 1, KeyPress{kEscapeKey});
  run(platform, controls);
  // The key presses and pointer motion during loading leave no trace: the shown frames and waits
  // match an undisturbed run.
  EXPECT_EQ(platform.log(), start_up_log(kFirstLoopPump + 1));
}

TEST(Animation, ClickDuringLoadingSavesAStoppedStateThatStopsOnLeavingScrub) {
  FakePlatform platform;
  Controls controls;
  platform.at_pump(3, Click{});
  platform.at_pump(kFirstLoopPump, Click{});
  platform.at_pump(kFirstLoopPump + 2, KeyPress{kEscapeKey});
  run(platform, controls);
  // Frame 1 is shown after loading and again after each of the two remaining loop pumps, so the
  // frame held once the second click came.
  EXPECT_EQ(shown_after_loading(platform), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(controls.playback().command, Command::kHold);
  EXPECT_EQ(controls.playback().delay_count, 1000000);
}

TEST(Animation, WaitsTheCountThePointerSetOrTheRefreshPeriodWhicheverIsLonger) {
  FakePlatform platform;
  Controls controls;
  platform.set_refresh_period(std::chrono::milliseconds(10));   // 125000 delay steps
  platform.at_pump(kFirstLoopPump, PointerMotion{100, 50});     // a count of 350000
  platform.at_pump(kFirstLoopPump + 1, PointerMotion{10, 10});  // 7000, shorter than a refresh
  platform.at_pump(kFirstLoopPump + 2, KeyPress{kEscapeKey});
  run(platform, controls);
  std::vector<std::string> waits;
  for (const std::string& entry : platform.log()) {
    if (entry.starts_with("wait")) waits.push_back(entry);
  }
  // The start count waits 1000001 steps and the pointer's 350000 waits 350001, while 7001 steps
  // would be shorter than a refresh, so the refresh's 125000 applies instead.
  EXPECT_EQ(waits, (std::vector<std::string>{"wait 1000001", "wait 350001", "wait 125000"}));
}

// Events that arrive during a wait are taken in at once, which serves what cannot wait, but the
// frame comes only at its deadline and the playback input only with the pump after it.
TEST(Animation, AStepBeforeTheDeadlineOnlyTakesEventsIn) {
  FakePlatform platform;
  Controls controls;
  platform.at_pump(kFirstLoopPump, KeyPress{kEscapeKey});
  Animation animation(platform, controls, controls.playback());
  Clock::time_point now{};
  // Every loading step is due at once, at the same time it was called.
  for (int loaded = 0; loaded < kFrameCount - 1; ++loaded) ASSERT_EQ(animation.step(now), now);
  const auto deadline = animation.step(now);
  // The first frame after loading waits the start count of 1000000 plus one step.
  ASSERT_EQ(deadline, now + 1000001 * kStep);
  // Clearing the log leaves only what the steps below call.
  platform.log().clear();
  // A step before the deadline returns that same deadline unchanged.
  EXPECT_EQ(animation.step(now + kStep), deadline);
  EXPECT_EQ(animation.step(*deadline - kStep), deadline);
  EXPECT_EQ(platform.log(), (std::vector<std::string>{"take in", "take in"}));
  // At the deadline the step takes in, then pumps, and the pump's Escape ends the run before
  // another frame is shown.
  EXPECT_EQ(animation.step(*deadline), std::nullopt);
  EXPECT_EQ(platform.log(), (std::vector<std::string>{"take in", "take in", "take in", "pump"}));
}

TEST(Animation, ARequestToQuitDuringTheWaitEndsItAtOnce) {
  FakePlatform platform;
  Controls controls;
  // The first take-in falls in the wait after the first frame, before its deadline.
  platform.at_take_in(1, CloseRequest{});
  Animation animation(platform, controls, controls.playback());
  Clock::time_point now{};
  // All kFrameCount steps yield a time: the loading steps and the one that sets the first frame's
  // deadline.
  for (int loaded = 0; loaded < kFrameCount; ++loaded) ASSERT_TRUE(animation.step(now));
  // A close request taken in before the deadline ends the run at once, without waiting for the
  // pump.
  EXPECT_EQ(animation.step(now + kStep), std::nullopt);
  EXPECT_TRUE(controls.has_quit());
  EXPECT_EQ(platform.log().back(), "take in");
  EXPECT_EQ(animation.step(now + 2 * kStep), std::nullopt);  // and stays over
  EXPECT_EQ(platform.log().back(), "take in");
}

struct QuitRow {
  const char* what;
  InputEvent event;
  int pump;
};

TEST(Animation, EndsAtTheQuittingPumpAndHandlesNothingAfterIt) {
  const QuitRow rows[] = {
      {"Escape at the first loading pump", KeyPress{kEscapeKey}, 1},
      {"double-click while loading", DoubleClick{}, 12},
      {"window closed at the last loading pump", CloseRequest{}, kLoadingPumps},
      {"Escape at the first loop pump", KeyPress{kEscapeKey}, kFirstLoopPump},
      {"double-click while running", DoubleClick{}, kFirstLoopPump + 3},
      {"window closed while running", CloseRequest{}, kFirstLoopPump + 3},
  };
  // Each row gets a fresh platform and controls, so no state carries over between rows.
  for (const QuitRow& row : rows) {
    SCOPED_TRACE(row.what);
    FakePlatform platform;
    Controls controls;
    platform.at_pump(row.pump, row.event);
    // The '+' would add entries to the log if the run went on past the quitting pump, so the log
    // must end exactly at that pump.
    platform.at_pump(row.pump + 1, KeyPress{'+'});
    run(platform, controls);
    EXPECT_TRUE(controls.has_quit());
    EXPECT_EQ(platform.log(), start_up_log(row.pump));
  }
}

}  // namespace
}  // namespace tolmarin
