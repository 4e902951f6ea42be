// Playback seen on screen: the start-up run, stopping and stepping, and running either way.
#include <gtest/gtest.h>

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
constexpr int kMinDenseSteps = 5;
// Recorded before a key, so the trace holds the last frames of the old state too.
const auto kLeadIn = kSlowPace.frame_period * 2;

using PlaybackTest = ViewerTest;

TEST_F(PlaybackTest, StartsOnFirstSlotAndRunsForwardsRoundTheCycle) {
  // A full lap shows every slot, each exactly as its own picture, in order and round the wrap.
  const std::vector<Sample> trace = watch().record(
      [](const std::vector<Sample>& samples) {
        std::set<int> seen;
        for (const Sample& s : samples) {
          if (s.slot) seen.insert(*s.slot);
        }
        return static_cast<int>(seen.size()) == kFrameCount &&
               count_dense(slot_steps(samples, kStartUpPace.dense_gap())) >= kFrameCount;
      },
      std::chrono::seconds(20));
  ASSERT_FALSE(trace.empty());

  std::optional<int> first;
  std::set<int> seen;
  for (const Sample& s : trace) {
    if (!s.slot) continue;
    if (!first) first = s.slot;
    seen.insert(*s.slot);
  }
  ASSERT_TRUE(first.has_value()) << "no frame on screen; nearest distance "
                                 << trace.back().match.distance;
  // Slot 0 shows while loading and the run starts from it; the watch may start a few frames late.
  EXPECT_LE(*first, 3);
  EXPECT_EQ(static_cast<int>(seen.size()), kFrameCount) << "slots never shown exactly";

  const std::vector<SlotStep> steps = slot_steps(trace, kStartUpPace.dense_gap());
  EXPECT_GE(count_dense(steps), kFrameCount);
  for (const SlotStep& s : steps) {
    if (s.dense) {
      EXPECT_EQ(s.delta, 1) << describe(steps);
    } else {
      EXPECT_GT(s.delta, 0) << describe(steps);
    }
  }
}

struct StopKeys {
  const char* name;
  const char* stop_or_step_forward;
  const char* stop_or_step_back;
};

void PrintTo(const StopKeys& row, std::ostream* out) {
  *out << row.name;
}

class StopAndStepTest : public ViewerTest, public ::testing::WithParamInterface<StopKeys> {};

TEST_P(StopAndStepTest, StopHoldsFrameAndStepsMoveOneFrameEachWay) {
  slow_down();
  ASSERT_TRUE(wait_until_running().has_value());
  client().focus(window());

  // During the start-up run a stop key also moves the frame once, here back.
  std::vector<Sample> trace = watch().record_for(kLeadIn);
  ASSERT_TRUE(client().type_key(GetParam().stop_or_step_back));
  const std::vector<Sample> rest = watch().record(
      [](const auto& s) { return ends_steady(s, kSlowPace.steady_hold()); }, kReactionTimeout);
  trace.insert(trace.end(), rest.begin(), rest.end());
  ASSERT_TRUE(ends_steady(trace, kSlowPace.steady_hold())) << "the frame never held";
  const int stopped_on = *last_slot(trace);
  const std::vector<SlotStep> steps = slot_steps(trace, kSlowPace.dense_gap());
  ASSERT_FALSE(steps.empty());
  if (steps.back().dense) {
    EXPECT_EQ(steps.back().delta, -1) << describe(steps);
  }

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

// Types `key` and records until the run has gone `direction` (+1 or -1) for a while. The trace
// must show the old direction, one jump of two frames on the tick that took the key, then single
// steps the new way.
void expect_switch(FrameWatch& watch, XClient& client, const char* key, int direction) {
  std::vector<Sample> trace = watch.record_for(kLeadIn);
  ASSERT_TRUE(client.type_key(key)) << key;
  const std::vector<Sample> rest = watch.record(
      [direction](const std::vector<Sample>& samples) {
        int count = 0;
        for (const SlotStep& s : slot_steps(samples, kSlowPace.dense_gap())) {
          count += (s.dense && s.delta == direction) ? 1 : 0;
        }
        return count >= kMinDenseSteps;
      },
      kReactionTimeout);
  trace.insert(trace.end(), rest.begin(), rest.end());

  const std::vector<SlotStep> steps = slot_steps(trace, kSlowPace.dense_gap());
  std::size_t turn = 0;
  while (turn < steps.size() && steps[turn].delta * direction < 0) ++turn;
  ASSERT_GT(turn, 0u) << "no steps of the old direction before " << key << ": " << describe(steps);
  ASSERT_LT(turn, steps.size()) << "never turned after " << key << ": " << describe(steps);
  for (std::size_t i = 0; i < turn; ++i) {
    if (steps[i].dense) {
      EXPECT_EQ(steps[i].delta, -direction) << describe(steps);
    }
  }
  if (steps[turn].dense) {
    EXPECT_EQ(steps[turn].delta, 2 * direction) << describe(steps);
  }
  int single_steps = 0;
  for (std::size_t i = turn + 1; i < steps.size(); ++i) {
    EXPECT_GT(steps[i].delta * direction, 0) << describe(steps);
    if (steps[i].dense) {
      EXPECT_EQ(steps[i].delta, direction) << describe(steps);
      ++single_steps;
    }
  }
  EXPECT_GE(single_steps, kMinDenseSteps - 1) << describe(steps);
}

struct RunKeys {
  const char* name;
  const char* backwards;
  const char* forwards;
};

void PrintTo(const RunKeys& row, std::ostream* out) {
  *out << row.name;
}

class RunDirectionTest : public ViewerTest, public ::testing::WithParamInterface<RunKeys> {};

TEST_P(RunDirectionTest, RunKeysTurnTheRunWithAJumpOfTwo) {
  slow_down();
  ASSERT_TRUE(wait_until_running().has_value());
  client().focus(window());
  {
    SCOPED_TRACE("backwards");
    expect_switch(watch(), client(), GetParam().backwards, -1);
  }
  {
    SCOPED_TRACE("forwards");
    expect_switch(watch(), client(), GetParam().forwards, +1);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, RunDirectionTest,
                         ::testing::Values(RunKeys{"MinusPlus", "minus", "plus"},
                                           RunKeys{"Keypad", "KP_Subtract", "KP_Add"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolmarin::e2e
