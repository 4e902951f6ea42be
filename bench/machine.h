// The machine the figures were taken on, and how late a wake-up to a deadline comes on it,
// measured in this process.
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

// The median of how late a sleep to a steady_clock deadline `ahead` in the future wakes, in
// milliseconds.
double sleep_lateness_ms(std::chrono::nanoseconds ahead);

}  // namespace tolmarin::bench
