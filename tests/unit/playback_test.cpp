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
  // Before the tick: the command or run state in n, the flags and the position.
  int n, m, mm, l;
  // After it.
  int l_after, n_after, m_after, mm_after;
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << r.what << ": (n " << r.n << ", m " << r.m << ", mm " << r.mm << ", l " << r.l
             << ") -> (l " << r.l_after << ", n " << r.n_after << ", m " << r.m_after << ", mm "
             << r.mm_after << ")";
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
    p.n = row.n;
    p.m = row.m;
    p.mm = row.mm;
    p.l = row.l;
    const int slot = tick(p);
    EXPECT_EQ(slot, row.l_after);
    EXPECT_EQ(p.l, row.l_after);
    EXPECT_EQ(p.n, row.n_after);
    EXPECT_EQ(p.m, row.m_after);
    EXPECT_EQ(p.mm, row.mm_after);
  }
}

TEST(Tick, SlotAddsTwelveFramesPerBank) {
  Playback p;
  p.n = command::kRun;
  p.l = 3;
  p.hl = 1;
  EXPECT_EQ(tick(p), 16);
  p.hl = -1;
  EXPECT_EQ(tick(p), -7);
}

TEST(Tick, SlotBeyondThirtyTwoBitsIsAnInternalError) {
  Playback p;
  p.hl = INT_MAX / 12 + 1;
  EXPECT_THROW(tick(p), InternalError);
  p.hl = INT_MIN / 12 - 1;
  EXPECT_THROW(tick(p), InternalError);
}

}  // namespace
}  // namespace tolmarin
