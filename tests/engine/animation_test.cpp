// The animation loop run against a scripted platform: order of calls, start values, quitting.
#include "engine/animation.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "engine/illustration.h"
#include "engine/internal_error.h"
#include "fake_platform.h"

namespace tolmarin {
namespace {

constexpr int kLoadingPumps = kFrameCount - 1;
constexpr int kFirstLoopPump = kLoadingPumps + 1;

// The calls of an undisturbed start-up run, through pump call number `last_pump`.
std::vector<std::string> start_up_log(int last_pump) {
  std::vector<std::string> log{"load 0", "show 0"};
  int pumps = 0;
  for (int slot = 1; slot < kFrameCount && pumps < last_pump; ++slot, ++pumps) {
    log.push_back("load " + std::to_string(slot));
    log.emplace_back("pump");
  }
  for (int slot = 1; pumps < last_pump; slot = wrap_position(slot + 1), ++pumps) {
    log.push_back("show " + std::to_string(slot));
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
  platform.at_pump(last_pump, KeyPress{kEscapeCode});
  run_animation(controls.playback, platform, controls);
  EXPECT_EQ(platform.log(), start_up_log(last_pump));
}

TEST(RunAnimation, SetsStartValuesAndLeavesPositionAndFlags) {
  FakePlatform platform;
  Controls controls;
  controls.playback.position = 10;
  controls.playback.backward_run = true;
  controls.playback.bank = 5;
  controls.playback.delay_count = 3;
  platform.at_pump(kFirstLoopPump, KeyPress{kEscapeCode});
  run_animation(controls.playback, platform, controls);
  EXPECT_EQ(shown_after_loading(platform), std::vector<int>{9});
  EXPECT_EQ(controls.playback.command, command::kRun);
  EXPECT_EQ(controls.playback.delay_count, 1000000);
  EXPECT_EQ(controls.playback.bank, 0);
}

TEST(RunAnimation, InputDuringLoadingIsOverwrittenByTheStartValues) {
  FakePlatform platform;
  Controls controls;
  platform.at_pump(1, KeyPress{u'-'});
  platform.at_pump(10, PointerMotion{100, 100});
  platform.at_pump(kLoadingPumps, KeyPress{u'/'});
  platform.at_pump(kFirstLoopPump + 1, KeyPress{kEscapeCode});
  run_animation(controls.playback, platform, controls);
  EXPECT_EQ(platform.log(), start_up_log(kFirstLoopPump + 1));
}

TEST(RunAnimation, ClickDuringLoadingSavesAnEmptyRunStateThatStopsOnLeavingScrub) {
  FakePlatform platform;
  Controls controls;
  platform.at_pump(3, Click{});
  platform.at_pump(kFirstLoopPump, Click{});
  platform.at_pump(kFirstLoopPump + 2, KeyPress{kEscapeCode});
  run_animation(controls.playback, platform, controls);
  EXPECT_EQ(shown_after_loading(platform), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(controls.playback.command, command::kHold);
  EXPECT_EQ(controls.playback.delay_count, 1000000);
}

struct QuitRow {
  const char* what;
  InputEvent event;
  int pump;
};

TEST(RunAnimation, EndsAtTheQuittingPumpAndHandlesNothingAfterIt) {
  const QuitRow rows[] = {
      {"Escape at the first loading pump", KeyPress{kEscapeCode}, 1},
      {"double-click while loading", DoubleClick{}, 12},
      {"window closed at the last loading pump", CloseRequest{}, kLoadingPumps},
      {"Escape at the first loop pump", KeyPress{kEscapeCode}, kFirstLoopPump},
      {"double-click while running", DoubleClick{}, kFirstLoopPump + 3},
      {"window closed while running", CloseRequest{}, kFirstLoopPump + 3},
  };
  for (const QuitRow& row : rows) {
    SCOPED_TRACE(row.what);
    FakePlatform platform;
    Controls controls;
    platform.at_pump(row.pump, row.event);
    platform.at_pump(row.pump + 1, KeyPress{u'+'});
    run_animation(controls.playback, platform, controls);
    EXPECT_TRUE(controls.has_quit());
    EXPECT_EQ(platform.log(), start_up_log(row.pump));
  }
}

// Lets a test reach a frame bank no input can set.
class BankSetter : public InputSink {
 public:
  BankSetter(Playback& p, int bank) : p_(p), bank_(bank) {}
  void handle(const InputEvent&) override { p_.bank = bank_; }
  bool has_quit() const override { return false; }

 private:
  Playback& p_;
  int bank_;
};

TEST(RunAnimation, SlotOutsideTheFrameTableIsAnInternalError) {
  for (int bank : {2, -1, INT_MAX / 12 + 1}) {
    SCOPED_TRACE(bank);
    FakePlatform platform;
    Playback p;
    BankSetter sink(p, bank);
    platform.at_pump(kFirstLoopPump, Click{});
    EXPECT_THROW(run_animation(p, platform, sink), InternalError);
    // The bad slot never reaches the screen.
    EXPECT_EQ(platform.log(), start_up_log(kFirstLoopPump));
  }
}

TEST(RunAnimation, OutOfRangeMessageNamesTheSlot) {
  FakePlatform platform;
  Playback p;
  BankSetter sink(p, 2);
  platform.at_pump(kFirstLoopPump, Click{});
  try {
    run_animation(p, platform, sink);
    FAIL() << "no internal error";
  } catch (const InternalError& e) {
    EXPECT_NE(std::string(e.what()).find("26"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tolmarin
