// The figures and how each is worked out from what the frame clock and /proc saw: start-up,
// pacing, CPU, memory and step latency.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/frame_clock.h"
#include "engine/pacing.h"
#include "tests/support/process_stats.h"

namespace tolmarin::bench {

// One frame as the viewer holds it decoded on a display at `scale`.
std::int64_t decoded_frame_bytes(double scale);
// The window buffer SDL draws the client area in at `scale`, as many bytes a pixel as a frame.
std::int64_t window_buffer_bytes(double scale);
// The compiled-in JPEGs the viewer decodes its frames from at `scale`.
std::int64_t compiled_jpeg_bytes(double scale);

// The shortest time the viewer shows a frame for: one refresh of the display.
std::chrono::nanoseconds refresh_period();

// How long a frame stays on screen at delay count `count`, by the engine's own pacer: the count's
// wait, but never less than one refresh.
std::chrono::nanoseconds frame_period(double count);

// Order statistics and moments of a set of measurements.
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

struct StartTimes {
  std::vector<double> first_frame_ms;  // exec to slot 0 on screen
  std::vector<double> running_ms;      // exec to slot 1: every frame loaded, the loop running
};

// CPU used by a process as a share of one core.
struct CpuShare {
  double ticked_percent = 0;     // from utime + stime, to a clock tick
  double scheduled_percent = 0;  // from schedstat, to the nanosecond; 0 if not kept
};

// Counts from when it is made; counts nothing for a process that is not there.
class CpuMeter {
 public:
  explicit CpuMeter(std::optional<pid_t> pid);

  CpuShare share() const;
  Clock::duration elapsed() const { return Clock::now() - start_; }

 private:
  std::optional<pid_t> pid_;
  Clock::time_point start_;
  e2e::CpuTime before_;
};

// How evenly the frames follow one another: periods, the frames at the wrap and whole cycles.
struct Pacing {
  // The mean over every one-frame step: a change timed loosely lengthens one period and shortens
  // the next by as much, so the mean keeps its precision.
  double mean_period_ms = 0;
  std::size_t frames = 0;   // the steps that mean is taken over
  Summary period_ms;        // how long each frame stayed, over closely timed one-frame steps
  Summary wrap_period_ms;   // the same for the last slot and slot 0, either side of the wrap
  Summary rest_period_ms;   // and for every other slot
  Summary cycle_ms;         // from one arrival at slot 0 to the next, over unbroken cycles
  int irregular_steps = 0;  // changes other than one frame forwards
  // Changes seen only by reads too far apart to time them, as when the benchmark itself was
  // preempted; the periods and cycles they end are left out of everything but the mean.
  int sparse_changes = 0;
};

// The cycle furthest from `target_ms`, as its difference from it.
double worst_cycle_off_ms(const Pacing& p, double target_ms);

Pacing analyse_pacing(const std::vector<FrameChange>& changes);

// From a step key typed while stopped to the next frame on the screen.
struct StepLatency {
  Summary latency_ms;
  int wrong_moves = 0;  // steps that did not land one frame forwards
  int lost = 0;         // keys after which no new frame came
};

struct MemoryShare {
  std::string what;
  std::int64_t resident_bytes = 0;
  int mappings = 0;
};

// A process's resident memory by what holds it, from /proc/<pid>/smaps: shares in a fixed order,
// then the largest libraries one by one. `executable` is the viewer's own file, told apart from
// the libraries; `scale` is the display's, which sets the size of a decoded frame.
std::vector<MemoryShare> resident_shares(pid_t pid, const std::filesystem::path& executable,
                                         double scale);

}  // namespace tolmarin::bench
