// Playback seen on screen: the start-up run, stopping and stepping, and running either way.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/illustration.h"
#include "tests/e2e/viewer_test.h"

namespace tolmarin::e2e {
namespace {

// Enough single steps to trust a direction; at the slow pace they take about a second.
constexpr int kMinSingleSteps = 5;
// Recorded before a key, so the trace holds the last frames of the old state too.
const auto kLeadIn = kSlowPace.frame_period * 2;
// About two laps at the slow pace.
constexpr auto kLapTimeout = std::chrono::seconds(10);

void append(std::vector<Sample>& trace, const std::vector<Sample>& more) {
  trace.insert(trace.end(), more.begin(), more.end());
}

std::set<int> slots_seen(const std::vector<Sample>& samples) {
  std::set<int> seen;
  for (const Sample& s : samples) {
    if (s.slot) seen.insert(*s.slot);
  }
  return seen;
}

using PlaybackTest = ViewerTest;

TEST_F(PlaybackTest, StartsOnFirstSlotAndRunsForwardsRoundTheCycle) {
  const std::vector<Sample> start =
      watch().record([](const auto& s) { return s.back().slot.has_value(); }, kReactionTimeout);
  ASSERT_FALSE(start.empty()) << "the window could not be read";
  ASSERT_TRUE(start.back().slot.has_value())
      << "no frame on screen; nearest distance " << start.back().match.distance;
  // Slot 0 shows while loading and the run starts from it; the watch may start a few frames late.
  EXPECT_LE(*start.back().slot, 3);

  // The lap is watched at the slow pace, where every frame is seen even on a busy machine: at the
  // start-up pace a busy watch is too often late. Two changes after the pointer comes to rest,
  // the frames run at its pace.
  ASSERT_TRUE(watch().wait_for_slot_other_than(*start.back().slot, kReactionTimeout).has_value())
      << "the run never began";
  slow_down();
  std::optional<int> shown = watch().wait_for_frame(kReactionTimeout);
  for (int change = 0; change < 2 && shown; ++change) {
    shown = watch().wait_for_slot_other_than(*shown, kReactionTimeout);
  }
  ASSERT_TRUE(shown.has_value()) << "resting the pointer stopped the run";

  // A full lap shows every slot, each exactly as its own picture, in order and round the wrap.
  const Observation lap = observe(kSlowPace.capture_gap_limit(), [this] {
    return watch().record(
        [](const std::vector<Sample>& samples) {
          return static_cast<int>(slots_seen(samples).size()) == kFrameCount &&
                 static_cast<int>(slot_steps(samples).size()) >= kFrameCount;
        },
        kLapTimeout);
  });
  ASSERT_TRUE(lap.clean()) << lap.unreliable;
  EXPECT_EQ(static_cast<int>(slots_seen(lap.samples).size()), kFrameCount)
      << "slots never shown exactly";
  const std::vector<SlotStep> steps = slot_steps(lap.samples);
  EXPECT_GE(static_cast<int>(steps.size()), kFrameCount);
  for (const SlotStep& s : steps) EXPECT_EQ(s.delta, 1) << describe(steps);
}

// A viewer in its start-up run at the slow pace, with the keyboard focus.
class SlowRunTest : public ViewerTest {
 protected:
  bool start_slow_run() {
    slow_down();
    if (!wait_until_running()) return false;
    client().focus(window());
    return true;
  }
};

struct StopKeys {
  const char* name;
  const char* stop_or_step_forward;
  const char* stop_or_step_back;
};

void PrintTo(const StopKeys& row, std::ostream* out) {
  *out << row.name;
}

class StopAndStepTest : public SlowRunTest, public ::testing::WithParamInterface<StopKeys> {};

TEST_P(StopAndStepTest, StopHoldsFrameAndStepsMoveOneFrameEachWay) {
  ASSERT_TRUE(start_slow_run());

  // During the start-up run a stop key also moves the frame once, here back: the last step the
  // look sees, then a hold. Only a new viewer is in its start-up run again.
  const Observation stop = observe(
      kSlowPace.capture_gap_limit(),
      [this] {
        std::vector<Sample> trace = watch().record_for(kLeadIn);
        EXPECT_TRUE(client().type_key(GetParam().stop_or_step_back));
        append(trace,
               watch().record([](const auto& s) { return ends_steady(s, kSlowPace.steady_hold()); },
                              kReactionTimeout));
        return since_last_change(trace);
      },
      [this] {
        start_viewer();
        EXPECT_TRUE(start_slow_run()) << "the new viewer did not run";
      });
  ASSERT_TRUE(stop.clean()) << stop.unreliable;
  ASSERT_TRUE(ends_steady(stop.samples, kSlowPace.steady_hold())) << "the frame never held";
  const int stopped_on = *last_slot(stop.samples);
  const std::vector<SlotStep> steps = slot_steps(stop.samples);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back().delta, -1) << describe(steps);

  ASSERT_TRUE(client().type_key(GetParam().stop_or_step_forward));
  EXPECT_EQ(watch().wait_for_slot_other_than(stopped_on, kReactionTimeout),
            wrap_position(stopped_on + 1));
  EXPECT_EQ(watch().wait_until_steady(kSlowPace.steady_hold(), kReactionTimeout),
            wrap_position(stopped_on + 1));

  ASSERT_TRUE(client().type_key(GetParam().stop_or_step_back));
  EXPECT_EQ(watch().wait_for_slot_other_than(wrap_position(stopped_on + 1), kReactionTimeout),
            stopped_on);
  EXPECT_EQ(watch().wait_until_steady(kSlowPace.steady_hold(), kReactionTimeout), stopped_on);
}

INSTANTIATE_TEST_SUITE_P(Keys, StopAndStepTest,
                         ::testing::Values(StopKeys{"AsteriskSlash", "asterisk", "slash"},
                                           StopKeys{"Keypad", "KP_Multiply", "KP_Divide"},
                                           StopKeys{"SpaceBar", "space", "slash"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Records the old run, types `key` and records until the run has gone `direction` (+1 or -1)
// for a while.
std::vector<Sample> record_switch(FrameWatch& watch, XClient& client, const char* key,
                                  int direction) {
  std::vector<Sample> trace = watch.record_for(kLeadIn);
  EXPECT_TRUE(client.type_key(key)) << key;
  append(trace, watch.record(
                    [direction](const std::vector<Sample>& samples) {
                      int count = 0;
                      for (const SlotStep& s : slot_steps(samples)) {
                        count += s.delta == direction ? 1 : 0;
                      }
                      return count >= kMinSingleSteps;
                    },
                    kReactionTimeout));
  return trace;
}

// The trace must show the old direction, one jump of two frames on the tick that took `key`,
// then single steps the new way. Before a new look `old_key` brings back the old direction.
void expect_switch(FrameWatch& watch, XClient& client, const char* key, const char* old_key,
                   int direction) {
  const Observation turn_seen = observe(
      kSlowPace.capture_gap_limit(), [&] { return record_switch(watch, client, key, direction); },
      [&] {
        EXPECT_TRUE(client.type_key(old_key)) << old_key;
        // Past the jump, so that the next look's lead-in holds single steps only.
        watch.record(
            [direction](const auto& s) {
              const std::vector<SlotStep> steps = slot_steps(s);
              return !steps.empty() && steps.back().delta == -direction;
            },
            kReactionTimeout);
      });
  ASSERT_TRUE(turn_seen.clean()) << turn_seen.unreliable;

  const std::vector<SlotStep> steps = slot_steps(turn_seen.samples);
  std::size_t turn = 0;
  while (turn < steps.size() && steps[turn].delta * direction < 0) ++turn;
  ASSERT_GT(turn, 0u) << "no steps of the old direction before " << key << ": " << describe(steps);
  ASSERT_LT(turn, steps.size()) << "never turned after " << key << ": " << describe(steps);
  for (std::size_t i = 0; i < turn; ++i) EXPECT_EQ(steps[i].delta, -direction) << describe(steps);
  EXPECT_EQ(steps[turn].delta, 2 * direction) << describe(steps);
  const auto single_steps = static_cast<int>(steps.size() - turn - 1);
  for (std::size_t i = turn + 1; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].delta, direction) << describe(steps);
  }
  EXPECT_GE(single_steps, kMinSingleSteps) << describe(steps);
}

struct RunKeys {
  const char* name;
  const char* backwards;
  const char* forwards;
};

void PrintTo(const RunKeys& row, std::ostream* out) {
  *out << row.name;
}

class RunDirectionTest : public SlowRunTest, public ::testing::WithParamInterface<RunKeys> {};

TEST_P(RunDirectionTest, RunKeysTurnTheRunWithAJumpOfTwo) {
  ASSERT_TRUE(start_slow_run());
  {
    SCOPED_TRACE("backwards");
    expect_switch(watch(), client(), GetParam().backwards, GetParam().forwards, -1);
  }
  {
    SCOPED_TRACE("forwards");
    expect_switch(watch(), client(), GetParam().forwards, GetParam().backwards, +1);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, RunDirectionTest,
                         ::testing::Values(RunKeys{"MinusPlus", "minus", "plus"},
                                           RunKeys{"Keypad", "KP_Subtract", "KP_Add"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolmarin::e2e
