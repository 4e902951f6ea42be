// The machine the figures were taken on, and what two things the viewer does every frame cost on
// it, measured in this process: copying one frame's pixels, and waking from a sleep to a deadline.
#pragma once

#include <chrono>
#include <string>

namespace tolmarin::bench {

struct Machine {
  std::string cpu_model;
  unsigned cores = 0;
  std::string kernel;
  std::string x_server;
};

Machine describe_machine();

// The 1, 5 and 15 minute load averages, as /proc/loadavg gives them.
std::string load_average();

// The median time of one memcpy of a decoded frame into a window-sized buffer, in milliseconds;
// the source is taken in turn from one buffer per frame as the animation does, so it does not sit
// in the cache.
double frame_copy_ms();

// The median of how late a sleep to a steady_clock deadline `ahead` in the future wakes, in
// milliseconds.
double sleep_lateness_ms(std::chrono::nanoseconds ahead);

}  // namespace tolmarin::bench
