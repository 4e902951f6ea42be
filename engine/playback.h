// The playback state and the tick that turns a pending command into a frame position.
#pragma once

namespace tolmarin {

// What the next tick does. The last two are left behind by every tick; the others are one-shot
// commands that input writes and the next tick consumes.
enum class Command {
  kHold,               // stopped: the frame stays
  kRun,                // running: one frame a tick, the way the run flags say
  kRunBackwards,       // step back and start running backwards
  kRunForwards,        // step forward and start running forwards
  kStopOrStepBack,     // stop; when already stopped, step back one frame
  kStopOrStepForward,  // stop; when already stopped, step forward one frame
};

constexpr Command kStartCommand = Command::kRun;
constexpr int kStartDelayCount = 1000000;

struct Playback {
  Command command = Command::kHold;
  int position = 0;  // the frame shown, 0..23
  // At most one is set. A run that neither "+" nor "-" started has neither: it moves forwards,
  // but a stop from it also steps, as from the stopped state.
  bool backward_run = false;
  bool forward_run = false;
  // Count steps to wait after each frame. Holds a 32-bit integer or a single-precision float; a
  // double represents both exactly.
  double delay_count = 0;
};

// Applies the step rules in order, each seeing what the ones before it left, and returns the
// position to show.
int tick(Playback& p);

}  // namespace tolmarin
