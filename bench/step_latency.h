// Time from a step key typed while stopped to the next frame on the screen.
#pragma once

#include <chrono>

#include "bench/frame_clock.h"
#include "bench/statistics.h"
#include "tests/support/x_client.h"

namespace tolmarin::bench {

struct StepLatency {
  Summary latency_ms;
  int wrong_moves = 0;  // steps that did not land one frame forwards
  int lost = 0;         // keys after which no new frame came
};

// Stops the animation with "*", then types "*" `steps` times, each after a random pause of up
// to `period` so that keys land anywhere within the viewer's wait. The window must have focus.
StepLatency measure_step_latency(e2e::XClient& client, FrameClock& clock,
                                 std::chrono::nanoseconds period, int steps);

}  // namespace tolmarin::bench
