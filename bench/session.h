// Everything measured on one running viewer: CPU, pacing at several counts, step keys, the top
// speed and memory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bench/cpu_use.h"
#include "bench/frame_pacing.h"
#include "bench/frame_strip.h"
#include "bench/memory_map.h"
#include "bench/pointer_count.h"
#include "bench/step_latency.h"
#include "bench/top_speed.h"
#include "tests/support/process_stats.h"

namespace tolmarin::bench {

struct PacingAt {
  std::string where;
  double count = 0;
  Pacing pacing;
};

struct SessionFigures {
  double idle_seconds = 0;
  CpuShare idle_viewer;
  CpuShare idle_server;
  std::vector<PacingAt> pacings;  // the start count first
  StepLatency steps;
  TopSpeed top;
  CpuShare top_viewer;
  CpuShare top_server;
  e2e::MemoryStatus memory;
  std::vector<MemoryShare> shares;
};

// Pointer rests that set a fast and a slow count, and the one that sets a count of 0.
constexpr WindowPixel kFastPointer{62, 61};
constexpr WindowPixel kSlowPointer{399, 180};
constexpr WindowPixel kCornerPointer{2, 2};

SessionFigures run_session(const std::filesystem::path& viewer, const FrameStrip& strip);

}  // namespace tolmarin::bench
