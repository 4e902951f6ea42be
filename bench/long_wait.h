// The viewer during a long frame: how soon it quits and redraws, and what CPU it uses while it
// waits. On a large screen of its own, where a drag released far outside the window sets a wait
// of seconds or minutes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "bench/frame_clock.h"
#include "tests/support/x_server.h"

namespace tolmarin::bench {

// From a quit request to the viewer's exit, over several viewers.
struct QuitLatency {
  std::string request;  // "Escape", "close request", "SIGTERM"
  std::string during;   // the frame under way when the request came
  Summary latency_ms;
  int unclean = 0;  // viewers that did not end with status 0 within a timeout
};

struct LongWaitFigures {
  e2e::ScreenSize screen{};
  std::int64_t server_resident_bytes = 0;  // Xvfb's memory with that screen
  std::vector<QuitLatency> quits;
  // Taken during one frame of a wait of `waiting_seconds`.
  double waiting_seconds = 0;
  Summary redraw_ms;     // from uncovering the window to its frame on screen again
  int redraws_lost = 0;  // uncoverings after which the frame did not come back
  double cpu_seconds = 0;
  CpuShare waiting_viewer;
};

LongWaitFigures run_long_waits(const std::filesystem::path& viewer, const FrameStrip& strip);

}  // namespace tolmarin::bench
