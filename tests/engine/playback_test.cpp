// The tick, as one table of state, command and resulting frame.
#include "engine/playback.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tolmarin {
namespace {

// One tick as a table row: the playback state before it and what it must be after.
struct Row {
  const char* what;
  // Before the tick: the command or run state, the run's direction and the position.
  Command command;
  RunDirection direction;
  int position;
  // After it.
  int position_after;
  Command command_after;
  RunDirection direction_after;
};

// Names for the trace, so a failing row reads as words rather than enum numbers.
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
  // Reached only for a value that matches no enumerator.
  return "?";
}

const char* name(RunDirection direction) {
  switch (direction) {
    case RunDirection::kNone:
      return "none";
    case RunDirection::kForwards:
      return "forwards";
    case RunDirection::kBackwards:
      return "backwards";
  }
  return "?";
}

// PrintToString finds this operator, so the SCOPED_TRACE in the test shows the whole row.
std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << r.what << ": (command " << name(r.command) << ", direction " << name(r.direction)
             << ", position " << r.position << ") -> (position " << r.position_after << ", command "
             << name(r.command_after) << ", direction " << name(r.direction_after) << ")";
}

// Short aliases keep each row of the table on one line.
constexpr Command kHold = Command::kHold;
constexpr Command kRun = Command::kRun;
constexpr Command kFwd = Command::kRunForwards;
constexpr Command kBack = Command::kRunBackwards;
constexpr Command kStopBack = Command::kStopOrStepBack;
constexpr Command kStopFwd = Command::kStopOrStepForward;
constexpr RunDirection kNone = RunDirection::kNone;
constexpr RunDirection kForwards = RunDirection::kForwards;
constexpr RunDirection kBackwards = RunDirection::kBackwards;

// Positions run from 0 to 23 and wrap both ways; a run command moves two frames its way and leaves
// the playback running that way, so run backwards from 0 gives 22, while the start-up run with no
// direction moves forwards one frame.
constexpr Row kRows[] = {
    // No command.
    {"start-up run", kRun, kNone, 0, 1, kRun, kNone},
    {"start-up run wraps", kRun, kNone, 23, 0, kRun, kNone},
    {"running forwards", kRun, kForwards, 5, 6, kRun, kForwards},
    {"running forwards wraps", kRun, kForwards, 23, 0, kRun, kForwards},
    {"running backwards", kRun, kBackwards, 5, 4, kRun, kBackwards},
    {"running backwards wraps", kRun, kBackwards, 0, 23, kRun, kBackwards},
    {"stopped", kHold, kNone, 7, 7, kHold, kNone},
    // Run backwards: two back, then running backwards, from any state.
    {"run backwards when stopped", kBack, kNone, 5, 3, kRun, kBackwards},
    {"run backwards when running forwards", kBack, kForwards, 5, 3, kRun, kBackwards},
    {"run backwards when running backwards", kBack, kBackwards, 5, 3, kRun, kBackwards},
    {"run backwards wraps", kBack, kNone, 1, 23, kRun, kBackwards},
    {"run backwards wraps twice", kBack, kForwards, 0, 22, kRun, kBackwards},
    // Run forwards: two forwards, then running forwards.
    {"run forwards when stopped", kFwd, kNone, 5, 7, kRun, kForwards},
    {"run forwards when running forwards", kFwd, kForwards, 5, 7, kRun, kForwards},
    {"run forwards when running backwards", kFwd, kBackwards, 5, 7, kRun, kForwards},
    {"run forwards wraps", kFwd, kNone, 22, 0, kRun, kForwards},
    {"run forwards wraps twice", kFwd, kBackwards, 23, 1, kRun, kForwards},
    // Stop while running: the frame holds.
    {"stop or step back when running forwards", kStopBack, kForwards, 5, 5, kHold, kNone},
    {"stop or step back when running backwards", kStopBack, kBackwards, 5, 5, kHold, kNone},
    {"stop or step forward when running forwards", kStopFwd, kForwards, 5, 5, kHold, kNone},
    {"stop or step forward when running backwards", kStopFwd, kBackwards, 5, 5, kHold, kNone},
    {"stop or step forward when running forwards at 23", kStopFwd, kForwards, 23, 23, kHold, kNone},
    {"stop or step back when running backwards at 0", kStopBack, kBackwards, 0, 0, kHold, kNone},
    // Stop when stopped or from a run without a direction: one step.
    {"stop or step back when stopped", kStopBack, kNone, 5, 4, kHold, kNone},
    {"stop or step back when stopped wraps", kStopBack, kNone, 0, 23, kHold, kNone},
    {"stop or step forward when stopped", kStopFwd, kNone, 5, 6, kHold, kNone},
    {"stop or step forward when stopped wraps", kStopFwd, kNone, 23, 0, kHold, kNone},
};

TEST(Tick, MovesAsEachStateAndCommandSays) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(::testing::PrintToString(row));
    // A fresh Playback for each row, so only the three fields set below decide the tick.
    Playback p;
    p.command = row.command;
    p.direction = row.direction;
    p.position = row.position;
    // tick both returns the new position and stores it in the playback, so both are checked.
    EXPECT_EQ(tick(p), row.position_after);
    EXPECT_EQ(p.position, row.position_after);
    EXPECT_EQ(p.command, row.command_after);
    EXPECT_EQ(p.direction, row.direction_after);
  }
}

}  // namespace
}  // namespace tolmarin
