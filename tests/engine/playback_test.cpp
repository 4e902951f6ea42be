// The step rules, as one table of state, command and resulting frame.
#include "engine/playback.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tolmarin {
namespace {

struct Row {
  const char* what;
  // Before the tick: the command or run state, the backward and forward flags and the position.
  Command command;
  bool backward, forward;
  int position;
  // After it.
  int position_after;
  Command command_after;
  bool backward_after, forward_after;
};

const char* name(Command command) {
  switch (command) {
    case Command::kHold:
      return "hold";
    case Command::kRun:
      return "run";
    case Command::kRunBackwards:
      return "run backwards";
    case Command::kRunForwards:
      return "run forwards";
    case Command::kStopOrStepBack:
      return "stop or step back";
    case Command::kStopOrStepForward:
      return "stop or step forward";
  }
  return "?";
}

std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << r.what << ": (command " << name(r.command) << ", backward " << r.backward << ", forward "
             << r.forward << ", position " << r.position << ") -> (position " << r.position_after
             << ", command " << name(r.command_after) << ", backward " << r.backward_after << ", forward "
             << r.forward_after << ")";
}

constexpr Command kHold = Command::kHold;
constexpr Command kRun = Command::kRun;
constexpr Command kFwd = Command::kRunForwards;
constexpr Command kBack = Command::kRunBackwards;
constexpr Command kStopBack = Command::kStopOrStepBack;
constexpr Command kStopFwd = Command::kStopOrStepForward;

constexpr Row kRows[] = {
    // No command.
    {"start-up run", kRun, 0, 0, 0, 1, kRun, 0, 0},
    {"start-up run wraps", kRun, 0, 0, 23, 0, kRun, 0, 0},
    {"running forwards", kRun, 0, 1, 5, 6, kRun, 0, 1},
    {"running forwards wraps", kRun, 0, 1, 23, 0, kRun, 0, 1},
    {"running backwards", kRun, 1, 0, 5, 4, kRun, 1, 0},
    {"running backwards wraps", kRun, 1, 0, 0, 23, kRun, 1, 0},
    {"stopped", kHold, 0, 0, 7, 7, kHold, 0, 0},
    // Run backwards: two back, then running backwards, from any state.
    {"run backwards when stopped", kBack, 0, 0, 5, 3, kRun, 1, 0},
    {"run backwards when running forwards", kBack, 0, 1, 5, 3, kRun, 1, 0},
    {"run backwards when running backwards", kBack, 1, 0, 5, 3, kRun, 1, 0},
    {"run backwards wraps", kBack, 0, 0, 1, 23, kRun, 1, 0},
    {"run backwards wraps twice", kBack, 0, 1, 0, 22, kRun, 1, 0},
    // Run forwards: two forwards, then running forwards.
    {"run forwards when stopped", kFwd, 0, 0, 5, 7, kRun, 0, 1},
    {"run forwards when running forwards", kFwd, 0, 1, 5, 7, kRun, 0, 1},
    {"run forwards when running backwards", kFwd, 1, 0, 5, 7, kRun, 0, 1},
    {"run forwards wraps", kFwd, 0, 0, 22, 0, kRun, 0, 1},
    {"run forwards wraps twice", kFwd, 1, 0, 23, 1, kRun, 0, 1},
    // Stop while running: the frame holds.
    {"stop or step back when running forwards", kStopBack, 0, 1, 5, 5, kHold, 0, 0},
    {"stop or step back when running backwards", kStopBack, 1, 0, 5, 5, kHold, 0, 0},
    {"stop or step forward when running forwards", kStopFwd, 0, 1, 5, 5, kHold, 0, 0},
    {"stop or step forward when running backwards", kStopFwd, 1, 0, 5, 5, kHold, 0, 0},
    {"stop or step forward when running forwards at 23", kStopFwd, 0, 1, 23, 23, kHold, 0, 0},
    {"stop or step back when running backwards at 0", kStopBack, 1, 0, 0, 0, kHold, 0, 0},
    // Stop when stopped or in the start-up run (flags clear): one step.
    {"stop or step back when stopped", kStopBack, 0, 0, 5, 4, kHold, 0, 0},
    {"stop or step back when stopped wraps", kStopBack, 0, 0, 0, 23, kHold, 0, 0},
    {"stop or step forward when stopped", kStopFwd, 0, 0, 5, 6, kHold, 0, 0},
    {"stop or step forward when stopped wraps", kStopFwd, 0, 0, 23, 0, kHold, 0, 0},
};

TEST(Tick, FollowsTheStepRulesForEveryStateAndCommand) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(::testing::PrintToString(row));
    Playback p;
    p.command = row.command;
    p.backward_run = row.backward;
    p.forward_run = row.forward;
    p.position = row.position;
    EXPECT_EQ(tick(p), row.position_after);
    EXPECT_EQ(p.position, row.position_after);
    EXPECT_EQ(p.command, row.command_after);
    EXPECT_EQ(p.backward_run, row.backward_after);
    EXPECT_EQ(p.forward_run, row.forward_after);
  }
}

}  // namespace
}  // namespace tolmarin
