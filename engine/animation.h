// The animation loop: load the frames, then tick, show and wait until quit.
#pragma once

#include <cstdint>

#include "engine/platform.h"

namespace tolmarin {

// How many count steps the wait after a frame lasts for the delay count `count`: floor(count) + 1,
// none when it is negative, UINT64_MAX from 2^64 up. Throws InternalError for a NaN or infinity.
std::uint64_t delay_steps(double count);

// Waits the delay count of the sink's playback, then runs the event pump once.
void delay(Platform& platform, InputSink& sink);

// Loading a frame at a time: the first is shown as soon as it is decoded, and input is taken
// between the others.
void load_first_frame(Platform& platform);
// Loads frame `position` (1..23), then takes input; false once the sink has quit.
bool load_next_frame(Platform& platform, InputSink& sink, int position);
// All of them in turn; false once the sink has quit meanwhile.
bool load_frames(Platform& platform, InputSink& sink);

// Whatever input wrote during loading, the animation starts running forwards at the start speed.
void start_playback(Playback& playback);

// Ticks the sink's playback and shows the frame it comes to.
void show_next_frame(Platform& platform, InputSink& sink);

// Loads the frames and runs the loop; returns once the sink has quit. A platform whose wait cannot
// block (a browser page) runs the same steps from its timer instead.
void run_animation(Platform& platform, InputSink& sink);

}  // namespace tolmarin
