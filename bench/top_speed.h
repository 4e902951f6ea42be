// How many frames a second the viewer shows when its count asks for no wait at all.
#pragma once

#include <vector>

#include "bench/frame_clock.h"

namespace tolmarin::bench {

struct TopSpeed {
  double frames_per_second = 0;
  double looks_per_second = 0;
  double dense_share = 0;      // of the time, the part covered by reads close enough to count on
  int largest_dense_jump = 0;  // the most frames between two such reads
};

TopSpeed analyse_top_speed(const std::vector<Look>& looks);

}  // namespace tolmarin::bench
