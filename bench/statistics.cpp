// Summaries by sorting a copy: the sets here are at most a few thousand values.
#include "bench/statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tolmarin::bench {

// Takes the values by copy so the sort leaves the caller's order alone. An empty set returns a
// count of 0 and every figure 0.
Summary summarize(std::vector<double> values) {
  Summary s;
  s.count = values.size();
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  const double n = static_cast<double>(values.size());
  s.mean = std::accumulate(values.begin(), values.end(), 0.0) / n;
  double squares = 0;
  for (double v : values) squares += (v - s.mean) * (v - s.mean);
  s.stddev = values.size() > 1 ? std::sqrt(squares / (n - 1)) : 0;
  const std::size_t middle = values.size() / 2;
  // For an even count the median is the mean of the two middle values, so {1, 2, 3, 4} gives 2.5.
  s.median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  // Nearest rank is ceil(0.95 n), counted from 1. For 10 values that is ceil(9.5) = 10, so p95 is
  // the largest value, at index 9.
  const auto rank = static_cast<std::size_t>(std::ceil(0.95 * n));
  s.p95 = values[std::max<std::size_t>(rank, 1) - 1];
  s.min = values.front();
  s.max = values.back();
  return s;
}

}  // namespace tolmarin::bench
