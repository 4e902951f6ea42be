// Running the viewer and driving it: timed starts, then one viewer measured at rest, at several
// counts, under step keys and at its top speed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "bench/frame_clock.h"
#include "tests/support/pointer_speed.h"
#include "tests/support/process_stats.h"

namespace tolmarin::bench {

// Pointer rests besides the tests' slow one (about 200 ms a frame): one whose count asks for
// about 10 ms a frame, less than a refresh; one at about 20 ms, a little over it, where the
// count's own wait sets the pace; and the picture's top-left corner, which sets a count of 0.
constexpr e2e::Point kFastPointer{62, 61};
constexpr e2e::Point kShortestExactPointer{86, 86};
constexpr e2e::Point kCornerPointer{2, 2};

std::string pointer_name(e2e::Point p);

struct PacingAt {
  std::string where;
  double count = 0;
  Pacing pacing;
  bool start_count = false;  // held to the start count's tighter targets
};

// The viewer's and the X server's CPU at the start count, with the pointer off the window and
// nothing reading the screen.
struct IdleCpu {
  double seconds = 0;
  CpuShare viewer;
  CpuShare server;
};

struct SessionFigures {
  IdleCpu idle;
  std::vector<PacingAt> pacings;  // the start count first
  StepLatency steps;
  PacingAt top;  // at a count of 0
  double top_cpu_seconds = 0;
  CpuShare top_viewer;  // at a count of 0, with nothing reading the screen
  CpuShare top_server;
  e2e::MemoryStatus memory;
  std::vector<MemoryShare> shares;
};

// A viewer on a desktop scaled above 1, measured at rest.
struct ScaledSessionFigures {
  IdleCpu idle;
  e2e::MemoryStatus memory;
  std::vector<MemoryShare> shares;
};

// Starts the viewer `starts` times on one Xvfb of its own, on a desktop at the scale of `strip`'s
// geometry, after one start that finds where the window goes and is not counted.
StartTimes measure_start_times(const std::filesystem::path& viewer, const FrameStrip& strip,
                               int starts);

// Everything measured on one running viewer at scale 1, in an order that keeps each phase clean.
SessionFigures run_session(const std::filesystem::path& viewer, const FrameStrip& strip);

// The CPU at rest and the memory of one viewer on a desktop at the scale of `strip`'s geometry.
ScaledSessionFigures run_scaled_session(const std::filesystem::path& viewer,
                                        const FrameStrip& strip);

}  // namespace tolmarin::bench
