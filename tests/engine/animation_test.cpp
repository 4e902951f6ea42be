// The animation loop run against a scripted platform: order of calls, start values, quitting.
#include "engine/animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/controls.h"
#include "engine/illustration.h"
#include "fake_platform.h"

namespace tolmarin {
namespace {

constexpr int kLoadingPumps = kFrameCount - 1;
constexpr int kFirstLoopPump = kLoadingPumps + 1;

// The calls of an undisturbed start-up run, through pump call number `last_pump`.
std::vector<std::string> start_up_log(int last_pump) {
  std::vector<std::string> log{"load 0", "show 0"};
  int pumps = 0;
  for (int position = 1; position < kFrameCount && pumps < last_pump; ++position, ++pumps) {
    log.push_back("load " + std::to_string(position));
    log.emplace_back("pump");
  }
  for (int position = 1; pumps < last_pump; position = wrap_position(position + 1), ++pumps) {
    log.push_back("show " + std::to_string(position));
    log.emplace_back("wait 1000001");
    log.emplace_back("pump");
  }
  return log;
}

std::vector<int> shown_after_loading(const FakePlatform& platform) {
  return {platform.shown().begin() + 1, platform.shown().end()};
}

TEST(RunAnimation, LoadsAllFramesThenTicksShowsWaitsAndPumps) {
  FakePlatform platform;
  Controls controls;
  const int last_pump = kFirstLoopPump + 25;  // far enough to wrap from 23 to 0
  platform.at_pump(last_pump, KeyPress{kEscapeKey});
  run_animation(platform, controls);
  EXPECT_EQ(platform.log(), start_up_log(last_pump));
}

TEST(RunAnimation, SetsStartValuesAndLeavesPositionAndFlags) {
  FakePlatform platform;
  Controls controls;
  controls.playback().position = 10;
  controls.playback().backward_run = true;
  controls.playback().delay_count = 3;
  platform.at_pump(kFirstLoopPump, KeyPress{kEscapeKey});
  run_animation(platform, controls);
  EXPECT_EQ(shown_after_loading(platform), std::vector<int>{9});
  EXPECT_EQ(controls.playback().command, Command::kRun);
  EXPECT_EQ(controls.playback().delay_count, 1000000);
}

TEST(RunAnimation, InputDuringLoadingIsOverwrittenByTheStartValues) {
  FakePlatform platform;
  Controls controls;
  platform.at_pump(1, KeyPress{'-'});
  platform.at_pump(10, PointerMotion{100, 100});
  platform.at_pump(kLoadingPumps, KeyPress{'/'});
  platform.at_pump(kFirstLoopPump + 1, KeyPress{kEscapeKey});
  run_animation(platform, controls);
  EXPECT_EQ(platform.log(), start_up_log(kFirstLoopPump + 1));
}

TEST(RunAnimation, ClickDuringLoadingSavesAnEmptyRunStateThatStopsOnLeavingScrub) {
  FakePlatform platform;
  Controls controls;
  platform.at_pump(3, Click{});
  platform.at_pump(kFirstLoopPump, Click{});
  platform.at_pump(kFirstLoopPump + 2, KeyPress{kEscapeKey});
  run_animation(platform, controls);
  EXPECT_EQ(shown_after_loading(platform), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(controls.playback().command, Command::kHold);
  EXPECT_EQ(controls.playback().delay_count, 1000000);
}

struct QuitRow {
  const char* what;
  InputEvent event;
  int pump;
};

TEST(RunAnimation, EndsAtTheQuittingPumpAndHandlesNothingAfterIt) {
  const QuitRow rows[] = {
      {"Escape at the first loading pump", KeyPress{kEscapeKey}, 1},
      {"double-click while loading", DoubleClick{}, 12},
      {"window closed at the last loading pump", CloseRequest{}, kLoadingPumps},
      {"Escape at the first loop pump", KeyPress{kEscapeKey}, kFirstLoopPump},
      {"double-click while running", DoubleClick{}, kFirstLoopPump + 3},
      {"window closed while running", CloseRequest{}, kFirstLoopPump + 3},
  };
  for (const QuitRow& row : rows) {
    SCOPED_TRACE(row.what);
    FakePlatform platform;
    Controls controls;
    platform.at_pump(row.pump, row.event);
    platform.at_pump(row.pump + 1, KeyPress{'+'});
    run_animation(platform, controls);
    EXPECT_TRUE(controls.has_quit());
    EXPECT_EQ(platform.log(), start_up_log(row.pump));
  }
}

}  // namespace
}  // namespace tolmarin
