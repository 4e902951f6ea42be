// The machine the figures were taken on.
#pragma once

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

}  // namespace tolmarin::bench
