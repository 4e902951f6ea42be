// The tick: a pending command applied to the playback state.
#include "engine/playback.h"

#include "engine/illustration.h"

namespace tolmarin {
namespace {

// A run without a direction moves forwards.
int frames_per_tick(RunDirection direction) {
  return direction == RunDirection::kBackwards ? -1 : 1;
}

}  // namespace

int tick(Playback& p) {
  switch (p.command) {
    case Command::kHold:
      break;
    case Command::kRun:
      p.position = wrap_position(p.position + frames_per_tick(p.direction));
      break;
    case Command::kRunForwards:
    case Command::kRunBackwards:
      p.direction =
          p.command == Command::kRunForwards ? RunDirection::kForwards : RunDirection::kBackwards;
      p.command = Command::kRun;
      // A run takes an extra frame as it starts, so the new direction shows at once.
      p.position = wrap_position(p.position + 2 * frames_per_tick(p.direction));
      break;
    case Command::kStopOrStepBack:
    case Command::kStopOrStepForward:
      // A stop from a run a key started holds the frame; any other steps one.
      if (p.direction == RunDirection::kNone) {
        p.position =
            wrap_position(p.position + (p.command == Command::kStopOrStepForward ? 1 : -1));
      }
      p.direction = RunDirection::kNone;
      p.command = Command::kHold;
      break;
  }
  return p.position;
}

}  // namespace tolmarin
