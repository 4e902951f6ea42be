// The playback state and the tick that turns a pending command into a frame position.
#pragma once

namespace tolmarin {

// What the next tick does. Holding and running are what every tick leaves behind; the other four
// are one-shot commands that input writes and the next tick consumes.
enum class Command {
  kHold,               // stopped: the frame stays
  kRun,                // running: one frame a tick, the way the run's direction says
  kRunBackwards,       // start running backwards
  kRunForwards,        // start running forwards
  kStopOrStepBack,     // stop; when already stopped, step back one frame
  kStopOrStepForward,  // stop; when already stopped, step forward one frame
};

// Which way a run was started. The run the animation starts with, and one a scrub puts back
// without a key having chosen it, has none: it moves forwards, but a stop from it steps one frame,
// as a stop from the stopped state does.
enum class RunDirection { kNone, kForwards, kBackwards };

constexpr Command kStartCommand = Command::kRun;
// With a delay step of 80 ns (engine/pacing.h), 80 ms a frame: 12.5 frames a second.
constexpr int kStartDelayCount = 1000000;

struct Playback {
  Command command = Command::kHold;
  int position = 0;  // the frame shown, 0..23
  RunDirection direction = RunDirection::kNone;
  // Delay steps to wait after each frame. Holds a 32-bit integer or a single-precision float; a
  // double represents both exactly.
  double delay_count = 0;
};

// Consumes the pending command, moves the position and returns the position to show.
int tick(Playback& p);

}  // namespace tolmarin
