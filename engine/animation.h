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

// Loads the frames and runs the loop; returns once the sink has quit.
void run_animation(Platform& platform, InputSink& sink);

}  // namespace tolmarin
