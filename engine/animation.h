// The animation loop: load the frames, then tick, show and wait until quit.
#pragma once

#include <cstdint>

#include "engine/platform.h"
#include "engine/playback.h"

namespace tolmarin {

// How many count steps the wait after a frame lasts for the delay count `count`: floor(count) + 1,
// none when it is negative, UINT64_MAX from 2^64 up. Throws InternalError for a NaN or infinity.
std::uint64_t delay_steps(double count);

// delay: waits the delay count of `p`, then runs the event pump once.
void delay(const Playback& p, Platform& platform, InputSink& sink);

// Form_Activate: loads the frames and runs the loop; returns once the sink has quit.
void run_animation(Playback& p, Platform& platform, InputSink& sink);

}  // namespace tolmarin
