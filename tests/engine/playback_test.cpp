// The step rules, as one table of state, command and resulting frame.
#include "engine/playback.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "engine/internal_error.h"

namespace tolmarin {
namespace {

struct Row {
  const char* what;
  // Before the tick: the command or run state, the backward and forward flags and the position.
  int command;
  bool backward, forward;
  int position;
  // After it.
  int position_after, command_after;
  bool backward_after, forward_after;
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << r.what << ": (command " << r.command << ", backward " << r.backward << ", forward "
             << r.forward << ", position " << r.position << ") -> (position " << r.position_after
             << ", command " << r.command_after << ", backward " << r.backward_after << ", forward "
             << r.forward_after << ")";
}

constexpr int kFwd = command::kRunForwards;
constexpr int kBack = command::kRunBackwards;
constexpr int kStopBack = command::kStopOrStepBack;
constexpr int kStopFwd = command::kStopOrStepForward;

constexpr Row kRows[] = {
    // No command.
    {"start-up run", 1, 0, 0, 0, 1, 1, 0, 0},
    {"start-up run wraps", 1, 0, 0, 23, 0, 1, 0, 0},
    {"running forwards", 1, 0, 1, 5, 6, 1, 0, 1},
    {"running forwards wraps", 1, 0, 1, 23, 0, 1, 0, 1},
    {"running backwards", 1, 1, 0, 5, 4, 1, 1, 0},
    {"running backwards wraps", 1, 1, 0, 0, 23, 1, 1, 0},
    {"stopped", 0, 0, 0, 7, 7, 0, 0, 0},
    // Run backwards: two back, then running backwards, from any state.
    {"run backwards when stopped", kBack, 0, 0, 5, 3, 1, 1, 0},
    {"run backwards when running forwards", kBack, 0, 1, 5, 3, 1, 1, 0},
    {"run backwards when running backwards", kBack, 1, 0, 5, 3, 1, 1, 0},
    {"run backwards wraps", kBack, 0, 0, 1, 23, 1, 1, 0},
    {"run backwards wraps twice", kBack, 0, 1, 0, 22, 1, 1, 0},
    // Run forwards: two forwards, then running forwards.
    {"run forwards when stopped", kFwd, 0, 0, 5, 7, 1, 0, 1},
    {"run forwards when running forwards", kFwd, 0, 1, 5, 7, 1, 0, 1},
    {"run forwards when running backwards", kFwd, 1, 0, 5, 7, 1, 0, 1},
    {"run forwards wraps", kFwd, 0, 0, 22, 0, 1, 0, 1},
    {"run forwards wraps twice", kFwd, 1, 0, 23, 1, 1, 0, 1},
    // Stop while running: the frame holds.
    {"stop or step back when running forwards", kStopBack, 0, 1, 5, 5, 0, 0, 0},
    {"stop or step back when running backwards", kStopBack, 1, 0, 5, 5, 0, 0, 0},
    {"stop or step forward when running forwards", kStopFwd, 0, 1, 5, 5, 0, 0, 0},
    {"stop or step forward when running backwards", kStopFwd, 1, 0, 5, 5, 0, 0, 0},
    {"stop or step forward when running forwards at 23", kStopFwd, 0, 1, 23, 23, 0, 0, 0},
    {"stop or step back when running backwards at 0", kStopBack, 1, 0, 0, 0, 0, 0, 0},
    // Stop when stopped or in the start-up run (flags clear): one step.
    {"stop or step back when stopped", kStopBack, 0, 0, 5, 4, 0, 0, 0},
    {"stop or step back when stopped wraps", kStopBack, 0, 0, 0, 23, 0, 0, 0},
    {"stop or step forward when stopped", kStopFwd, 0, 0, 5, 6, 0, 0, 0},
    {"stop or step forward when stopped wraps", kStopFwd, 0, 0, 23, 0, 0, 0, 0},
};

TEST(Tick, FollowsTheStepRulesForEveryStateAndCommand) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(::testing::PrintToString(row));
    Playback p;
    p.command = row.command;
    p.backward_run = row.backward;
    p.forward_run = row.forward;
    p.position = row.position;
    const int slot = tick(p);
    EXPECT_EQ(slot, row.position_after);
    EXPECT_EQ(p.position, row.position_after);
    EXPECT_EQ(p.command, row.command_after);
    EXPECT_EQ(p.backward_run, row.backward_after);
    EXPECT_EQ(p.forward_run, row.forward_after);
  }
}

TEST(Tick, SlotAddsTwelveFramesPerBank) {
  Playback p;
  p.command = command::kRun;
  p.position = 3;
  p.bank = 1;
  EXPECT_EQ(tick(p), 16);
  p.bank = -1;
  EXPECT_EQ(tick(p), -7);
}

TEST(Tick, SlotBeyondThirtyTwoBitsIsAnInternalError) {
  Playback p;
  p.bank = INT_MAX / 12 + 1;
  EXPECT_THROW(tick(p), InternalError);
  p.bank = INT_MIN / 12 - 1;
  EXPECT_THROW(tick(p), InternalError);
}

}  // namespace
}  // namespace tolmarin
