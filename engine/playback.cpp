// The tick: the step rules applied in order to the playback state.
#include "engine/playback.h"

#include "engine/illustration.h"

namespace tolmarin {

int tick(Playback& p) {
  if (p.command == Command::kRunBackwards) {
    p.position = wrap_position(p.position - 1);
    p.forward_run = false;
    p.backward_run = true;
    p.command = Command::kRun;
  }
  if (p.command == Command::kRunForwards) {
    p.position = wrap_position(p.position + 1);
    p.backward_run = false;
    p.forward_run = true;
    p.command = Command::kRun;
  }
  // A stop from a run holds the frame: the flag undoes the step the run takes below on this tick.
  if (p.command == Command::kStopOrStepBack) {
    p.position = wrap_position(p.position - 1 + p.backward_run + p.forward_run);
    p.forward_run = false;
    p.backward_run = false;
    p.command = Command::kHold;
  }
  if (p.command == Command::kStopOrStepForward) {
    p.position = wrap_position(p.position + 1 - p.backward_run - p.forward_run);
    p.forward_run = false;
    p.backward_run = false;
    p.command = Command::kHold;
  }
  // Only running and holding are left by now.
  if (p.command == Command::kRun && !p.backward_run) p.position = wrap_position(p.position + 1);
  if (p.backward_run) p.position = wrap_position(p.position - 1);
  return p.position;
}

}  // namespace tolmarin
