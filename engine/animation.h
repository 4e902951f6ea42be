// The animation loop: load the frames, then tick, show and wait until quit.
#pragma once

#include <cstdint>

#include "engine/platform.h"
#include "engine/playback.h"

namespace tolmarin {

// How many count steps `delay` waits for the count k: floor(k) + 1, none when k is negative,
// UINT64_MAX from 2^64 up. Throws InternalError for a NaN or infinite k.
std::uint64_t delay_steps(double k);

// Waits the count of `p`, then runs the event pump once.
void delay(const Playback& p, Platform& platform, InputSink& sink);

// Loads the frames and runs the loop; returns once the sink has quit.
void Form_Activate(Playback& p, Platform& platform, InputSink& sink);

}  // namespace tolmarin
