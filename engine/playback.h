// The playback state and the tick update that turns a pending command into a frame position.
#pragma once

namespace tolmarin {

// Values of `n`.
namespace command {
constexpr int kRun = 1;
constexpr int kHold = 0;
constexpr int kRunBackwards = -1;
constexpr int kRunForwards = 3;
constexpr int kStopOrStepBack = -2;
constexpr int kStopOrStepForward = 2;
}  // namespace command

constexpr int kStartCommand = command::kRun;
constexpr int kStartCount = 1000000;
constexpr int kStartBank = 0;

struct Playback {
  int n = 0;   // pending command or run state
  int l = 0;   // frame position, 0..23
  int m = 0;   // reverse-run flag
  int mm = 0;  // forward-run flag
  int hl = 0;  // frame bank
  // Delay count per frame. Holds a 32-bit integer or a single-precision float; a double
  // represents both exactly.
  double k = 0;
};

// Applies the six step rules in order and returns the slot to show, 12 * hl + l.
int tick(Playback& p);

}  // namespace tolmarin
