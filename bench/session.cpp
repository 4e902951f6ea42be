// One viewer, measured in an order that keeps each phase clean: the idle CPU reading first with
// no reads of the screen running, the count of 0 last because it keeps the X server busy.
#include "bench/session.h"

#include <stdexcept>
#include <thread>

#include "bench/frame_clock.h"
#include "bench/machine_costs.h"
#include "bench/screen_probe.h"
#include "engine/illustration.h"
#include "tests/support/process_stats.h"
#include "tests/support/viewer_session.h"

namespace tolmarin::bench {
namespace {

constexpr auto kIdleLength = std::chrono::seconds(10);
constexpr auto kStartCountLength = std::chrono::seconds(10);
constexpr auto kFastLength = std::chrono::seconds(6);
constexpr auto kSlowLength = std::chrono::seconds(15);
constexpr auto kCornerLength = std::chrono::seconds(5);
constexpr int kStepKeys = 30;
constexpr auto kChangeTimeout = std::chrono::seconds(5);

std::chrono::nanoseconds start_count_wait() {
  return count_wait(kStartDelayCount);
}

// The count a pointer sets takes over from the frame after the wait that was running ends.
void let_count_take_over(FrameClock& clock) {
  for (int i = 0; i < 2; ++i) {
    if (!clock.wait_for([](std::optional<int> s) { return s.has_value(); }, kChangeTimeout)) {
      throw std::runtime_error("the animation stopped");
    }
  }
}

std::string pointer_name(WindowPixel p) {
  return "pointer at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

class Readings {
 public:
  Readings(pid_t viewer, std::optional<pid_t> server)
      : viewer_pid_(viewer),
        server_pid_(server),
        start_(Clock::now()),
        viewer_(e2e::cpu_time(viewer)) {
    if (server) server_ = e2e::cpu_time(*server);
  }
  CpuShare viewer_share() const { return cpu_share(viewer_, e2e::cpu_time(viewer_pid_), since()); }
  CpuShare server_share() const {
    return server_pid_ ? cpu_share(server_, e2e::cpu_time(*server_pid_), since()) : CpuShare{};
  }
  Clock::duration since() const { return Clock::now() - start_; }

 private:
  pid_t viewer_pid_;
  std::optional<pid_t> server_pid_;
  Clock::time_point start_;
  e2e::CpuTime viewer_;
  e2e::CpuTime server_;
};

}  // namespace

SessionFigures run_session(const std::filesystem::path& viewer, const FrameStrip& strip) {
  e2e::ViewerSession session(viewer, kCaption);
  e2e::XClient& client = session.client();
  const pid_t pid = session.viewer().pid();
  const std::optional<pid_t> server = e2e::child_named("Xvfb");
  const std::optional<e2e::WindowGeometry> place = client.geometry(session.window());
  if (!place) throw std::runtime_error("cannot read the viewer's window geometry");
  ScreenProbe probe(session.server().display_name());
  FrameClock clock(probe, strip, place->root_x + kBorderPixels, place->root_y + kBorderPixels);
  SessionFigures f;

  // Loaded and running before anything is counted.
  if (!clock.wait_for([](std::optional<int> s) { return s == 1; }, kChangeTimeout)) {
    throw std::runtime_error("the animation did not start");
  }

  const Readings idle(pid, server);
  std::this_thread::sleep_for(kIdleLength);
  f.idle_viewer = idle.viewer_share();
  f.idle_server = idle.server_share();
  f.idle_seconds = std::chrono::duration<double>(idle.since()).count();

  f.pacings.push_back(
      {"start count", kStartDelayCount, analyse_pacing(clock.record(kStartCountLength))});

  client.focus(session.window());
  f.steps = measure_step_latency(client, clock, start_count_wait(), kStepKeys);
  client.type_key("plus");

  for (const auto& [pointer, length] :
       {std::pair{kFastPointer, kFastLength}, std::pair{kSlowPointer, kSlowLength}}) {
    client.move_pointer_in(session.window(), pointer.x, pointer.y);
    let_count_take_over(clock);
    f.pacings.push_back(
        {pointer_name(pointer), pointer_count(pointer), analyse_pacing(clock.record(length))});
  }

  client.move_pointer_in(session.window(), kCornerPointer.x, kCornerPointer.y);
  let_count_take_over(clock);
  const Readings flat_out(pid, server);
  f.top = analyse_top_speed(clock.looks_for(kCornerLength));
  f.top_viewer = flat_out.viewer_share();
  f.top_server = flat_out.server_share();

  f.memory = e2e::memory_status(pid);
  f.shares = resident_shares(pid, viewer, kFrameBytes);
  return f;
}

}  // namespace tolmarin::bench
