// The animation's sequence: load the frames, start running, then show, wait and pump until quit.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/pacing.h"
#include "engine/platform.h"
#include "engine/playback.h"

namespace tolmarin {

// How many delay steps the wait after a frame lasts for the delay count `count`: floor(count) + 1,
// none when it is negative, UINT64_MAX from 2^64 up. Throws InternalError for a NaN or infinity.
std::uint64_t delay_steps(double count);

// The whole sequence, one step at a time: each step says when the next is due. A platform's
// driver runs the steps, blocking on its event wait until one is due (a desktop) or setting a
// timer for it (a page), and runs one early whenever events arrive meanwhile.
//
// Loading takes a frame a step: the first is shown as soon as it is decoded, and input is taken
// between the others. Then, whatever input wrote meanwhile, the animation runs forwards at the
// start speed: each frame is shown, its wait serves the window system, and the input that came
// during the wait is pumped once it is over.
class Animation {
 public:
  Animation(Platform& platform, InputSink& input, Playback& playback);

  // Runs what is due at `now`: the next frame's loading, or the wait and what follows it. Returns
  // when the next step is due (at once while loading, the next frame's deadline while waiting),
  // or nothing once the input has quit and the animation is over.
  std::optional<Clock::time_point> step(Clock::time_point now);

 private:
  std::optional<Clock::time_point> load_next_frame(Clock::time_point now);
  std::optional<Clock::time_point> wait(Clock::time_point now);
  // Ticks the playback, shows the frame it comes to and returns the next frame's deadline.
  Clock::time_point show_next_frame(Clock::time_point now);

  Platform& platform_;
  InputSink& input_;
  Playback& playback_;
  FramePacer pacer_;
  int frames_loaded_ = 0;
  std::optional<Clock::time_point> deadline_;  // set once the first frame runs
};

}  // namespace tolmarin
