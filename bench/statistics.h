// Order statistics and moments of a set of measurements.
#pragma once

#include <cstddef>
#include <vector>

namespace tolmarin::bench {

struct Summary {
  std::size_t count = 0;
  double mean = 0;
  double stddev = 0;  // sample standard deviation, 0 for fewer than two values
  double median = 0;
  double p95 = 0;  // nearest rank
  double min = 0;
  double max = 0;
};

Summary summarize(std::vector<double> values);

}  // namespace tolmarin::bench
