// The playback state and the tick update that turns a pending command into a frame position.
#pragma once

namespace tolmarin {

// Values of Playback::command.
namespace command {
constexpr int kRun = 1;
constexpr int kHold = 0;
constexpr int kRunBackwards = -1;
constexpr int kRunForwards = 3;
constexpr int kStopOrStepBack = -2;
constexpr int kStopOrStepForward = 2;
}  // namespace command

constexpr int kStartCommand = command::kRun;
constexpr int kStartDelayCount = 1000000;
constexpr int kStartBank = 0;

struct Playback {
  int command = 0;            // n: pending command or run state
  int position = 0;           // l: frame position, 0..23
  bool backward_run = false;  // m
  bool forward_run = false;   // mm
  int bank = 0;               // hl: frame bank, twelve slots each
  // k: count steps to wait after each frame. Holds a 32-bit integer or a single-precision float;
  // a double represents both exactly.
  double delay_count = 0;
};

// Applies the six step rules in order and returns the slot to show, 12 * bank + position.
int tick(Playback& p);

}  // namespace tolmarin
