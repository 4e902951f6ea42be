// Time from starting the viewer to its first frame on the screen, over several starts.
#pragma once

#include <filesystem>
#include <vector>

#include "bench/frame_strip.h"

namespace tolmarin::bench {

struct StartTimes {
  std::vector<double> first_frame_ms;  // exec to slot 0 on screen
  std::vector<double> running_ms;      // exec to slot 1: every frame loaded, the loop running
  double largest_uncertainty_ms = 0;   // how far off any one time can be
};

// Starts the viewer `starts` times on one Xvfb of its own, after one start that finds where the
// window goes and is not counted.
StartTimes measure_start_times(const std::filesystem::path& viewer, const FrameStrip& strip,
                               int starts);

}  // namespace tolmarin::bench
