// The idle CPU reading comes first, with no reads of the screen running; the count of 0 comes
// last.
#include "bench/session.h"

#include <cmath>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

#include "engine/illustration.h"
#include "engine/playback.h"
#include "surface/surface_geometry.h"
#include "tests/support/viewer_process.h"
#include "tests/support/viewer_session.h"
#include "tests/support/x_client.h"

namespace tolmarin::bench {
namespace {

constexpr auto kFrameTimeout = std::chrono::seconds(10);
constexpr auto kGoneTimeout = std::chrono::seconds(5);
// The viewer is busy while it starts and this is a small machine: reading the screen flat out
// would take a core from it. A quarter millisecond is far below the figure's target.
constexpr auto kStartReadPause = std::chrono::microseconds(250);

constexpr auto kIdleLength = std::chrono::seconds(10);
// Long enough for several whole cycles at each count.
constexpr auto kStartCountLength = std::chrono::seconds(15);
constexpr auto kFastLength = std::chrono::seconds(6);
constexpr auto kShortestExactLength = std::chrono::seconds(6);
constexpr auto kSlowLength = std::chrono::seconds(15);
constexpr auto kCornerCpuLength = std::chrono::seconds(10);
constexpr auto kCornerLength = std::chrono::seconds(5);
constexpr auto kChangeTimeout = std::chrono::seconds(5);

constexpr int kStepKeys = 30;
constexpr const char* kStepKey = "asterisk";
constexpr auto kStepTimeout = std::chrono::seconds(2);
constexpr int kSteadyPeriods = 3;
constexpr auto kSteadyTimeout = std::chrono::seconds(5);

// The viewer on an Xvfb of its own with the pointer parked off its window: on the plain screen at
// scale 1, or with the desktop's dots per inch set for a larger scale.
e2e::ViewerSession start_session(const std::filesystem::path& viewer, double scale) {
  if (scale == kSmallestScale) return e2e::ViewerSession(viewer, kCaption);
  return e2e::ViewerSession(
      e2e::ViewerLaunch{.program = viewer, .launcher = {}, .window_manager = {}}, kCaption,
      static_cast<int>(std::lround(scale * kDotsPerInchAtScaleOne)));
}

// Where the window's client area lies on the screen. A window of another size than the geometry's
// would show no frame the strip knows.
e2e::WindowGeometry window_place(e2e::XClient& client, e2e::WindowId window,
                                 const SurfaceGeometry& geometry) {
  const std::optional<e2e::WindowGeometry> place = client.geometry(window);
  if (!place) throw std::runtime_error("cannot read the viewer's window geometry");
  if (place->width != geometry.client_width() || place->height != geometry.client_height()) {
    throw std::runtime_error("the viewer's window is " + std::to_string(place->width) + "x" +
                             std::to_string(place->height) + ", not " +
                             std::to_string(geometry.client_width()) + "x" +
                             std::to_string(geometry.client_height()));
  }
  return *place;
}

// Loaded and running before anything is counted.
void wait_until_running(FrameClock& clock) {
  if (!clock.wait_for([](std::optional<int> s) { return s == 1; }, kChangeTimeout)) {
    throw std::runtime_error("the animation did not start");
  }
}

IdleCpu measure_idle_cpu(pid_t viewer, std::optional<pid_t> server) {
  const CpuMeter viewer_meter(viewer);
  const CpuMeter server_meter(server);
  std::this_thread::sleep_for(kIdleLength);
  return {.seconds = seconds(viewer_meter.elapsed()),
          .viewer = viewer_meter.share(),
          .server = server_meter.share()};
}

// A killed viewer's window goes when the server notices the closed connection.
void wait_until_no_frame_shows(FrameClock& clock) {
  const Clock::time_point deadline = Clock::now() + kGoneTimeout;
  while (clock.look().slot) {
    if (Clock::now() >= deadline) throw std::runtime_error("the last viewer's window stayed");
  }
}

// The count a pointer sets takes over from the frame after the wait that was running ends.
void let_count_take_over(FrameClock& clock) {
  if (!clock.wait_for_changes(2, kChangeTimeout)) throw std::runtime_error("the animation stopped");
}

// Stops the animation, then types the step key `kStepKeys` times, each after a random pause of
// up to `period` so that keys land anywhere within the viewer's wait. Each key is timed from just
// before XTest sends it. The window must have focus.
StepLatency measure_step_latency(e2e::XClient& client, FrameClock& clock,
                                 std::chrono::nanoseconds period) {
  if (!client.type_key(kStepKey)) throw std::runtime_error("the keymap has no asterisk");
  std::optional<int> shown = clock.wait_until_steady(period * kSteadyPeriods, kSteadyTimeout);
  if (!shown) throw std::runtime_error("the animation did not stop");

  std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<long long> pause_ns(0, period.count());
  std::vector<double> latencies;
  StepLatency result;
  for (int i = 0; i < kStepKeys; ++i) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(pause_ns(random)));
    const Clock::time_point typed = Clock::now();
    client.type_key(kStepKey);
    const std::optional<FrameChange> change = clock.wait_since(
        typed, [&](std::optional<int> s) { return s && s != shown; }, kStepTimeout);
    if (!change) {
      ++result.lost;
      continue;
    }
    latencies.push_back(milliseconds(change->at - typed));
    if (change->to != wrap_position(*shown + 1)) ++result.wrong_moves;
    shown = change->to;
  }
  result.latency_ms = summarize(latencies);
  return result;
}

}  // namespace

std::string pointer_name(e2e::Point p) {
  return "pointer at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// The clock watches the screen where the window will appear, so no window lookup sits between the
// exec and the first sighting.
StartTimes measure_start_times(const std::filesystem::path& viewer, const FrameStrip& strip,
                               int starts) {
  e2e::ViewerSession session = start_session(viewer, strip.geometry().scale());
  const std::string& display_name = session.server().display_name();
  const e2e::WindowGeometry place =
      window_place(session.client(), session.window(), strip.geometry());
  session.end_viewer();
  FrameClock clock(display_name, strip, place, kStartReadPause);

  StartTimes times;
  for (int i = 0; i < starts; ++i) {
    wait_until_no_frame_shows(clock);
    const Clock::time_point exec = Clock::now();
    e2e::ViewerProcess process(viewer, display_name);
    const auto first = clock.wait_for([](std::optional<int> s) { return s == 0; }, kFrameTimeout);
    const auto running = clock.wait_for([](std::optional<int> s) { return s == 1; }, kFrameTimeout);
    if (!first || !running) {
      throw std::runtime_error("the viewer's frames did not show: " + process.stderr_text());
    }
    times.first_frame_ms.push_back(milliseconds(first->at - exec));
    times.running_ms.push_back(milliseconds(running->at - exec));
  }
  return times;
}

SessionFigures run_session(const std::filesystem::path& viewer, const FrameStrip& strip) {
  e2e::ViewerSession session = start_session(viewer, kSmallestScale);
  e2e::XClient& client = session.client();
  const pid_t pid = session.viewer().pid();
  const std::optional<pid_t> server = e2e::child_named("Xvfb");
  FrameClock clock(session.server().display_name(), strip,
                   window_place(client, session.window(), strip.geometry()));
  SessionFigures f;

  wait_until_running(clock);
  f.idle = measure_idle_cpu(pid, server);

  f.pacings.push_back({.where = "start count",
                       .count = kStartDelayCount,
                       .pacing = analyse_pacing(clock.record(kStartCountLength)),
                       .start_count = true});

  client.focus(session.window());
  f.steps = measure_step_latency(client, clock, e2e::count_wait(kStartDelayCount));
  client.type_key("plus");

  for (const auto& [pointer, length] : {std::pair{kFastPointer, kFastLength},
                                        std::pair{kShortestExactPointer, kShortestExactLength},
                                        std::pair{e2e::kSlowPointer, kSlowLength}}) {
    client.move_pointer_in(session.window(), pointer.x, pointer.y);
    let_count_take_over(clock);
    f.pacings.push_back({.where = pointer_name(pointer),
                         .count = e2e::pointer_count(pointer),
                         .pacing = analyse_pacing(clock.record(length))});
  }

  client.move_pointer_in(session.window(), kCornerPointer.x, kCornerPointer.y);
  let_count_take_over(clock);
  // Reading the screen keeps the X server busy, so the CPU is taken with no reads running.
  const CpuMeter top_viewer(pid);
  const CpuMeter top_server(server);
  std::this_thread::sleep_for(kCornerCpuLength);
  f.top_viewer = top_viewer.share();
  f.top_server = top_server.share();
  f.top_cpu_seconds = seconds(top_viewer.elapsed());
  f.top = {.where = pointer_name(kCornerPointer),
           .count = e2e::pointer_count(kCornerPointer),
           .pacing = analyse_pacing(clock.record(kCornerLength))};

  f.memory = e2e::memory_status(pid);
  f.shares = resident_shares(pid, viewer, kSmallestScale);
  return f;
}

// Memory is read straight after the CPU: the frames are all loaded by then, and the peak of their
// loading is kept in VmHWM.
ScaledSessionFigures run_scaled_session(const std::filesystem::path& viewer,
                                        const FrameStrip& strip) {
  const double scale = strip.geometry().scale();
  e2e::ViewerSession session = start_session(viewer, scale);
  const pid_t pid = session.viewer().pid();
  FrameClock clock(session.server().display_name(), strip,
                   window_place(session.client(), session.window(), strip.geometry()));
  ScaledSessionFigures f;

  wait_until_running(clock);
  f.idle = measure_idle_cpu(pid, e2e::child_named("Xvfb"));
  f.memory = e2e::memory_status(pid);
  f.shares = resident_shares(pid, viewer, scale);
  return f;
}

}  // namespace tolmarin::bench
