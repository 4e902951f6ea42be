// The probe watches the screen where the window will appear, so no window lookup sits between
// the exec and the first sighting.
#include "bench/start_time.h"

#include <stdexcept>
#include <string>

#include "bench/frame_clock.h"
#include "bench/pointer_count.h"
#include "bench/screen_probe.h"
#include "engine/illustration.h"
#include "tests/support/viewer_process.h"
#include "tests/support/x_client.h"
#include "tests/support/x_server.h"

namespace tolmarin::bench {
namespace {

constexpr auto kWindowTimeout = std::chrono::seconds(15);
constexpr auto kFrameTimeout = std::chrono::seconds(10);
constexpr auto kGoneTimeout = std::chrono::seconds(5);
// The viewer is busy while it starts and this is a small machine: reading the screen flat out
// would take a core from it. A quarter millisecond is far below the figure's target.
constexpr auto kReadPause = std::chrono::microseconds(250);

double milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Where the frame's top-left pixel shows, from a start that is not timed.
e2e::WindowGeometry find_window_place(e2e::XClient& client, const std::filesystem::path& viewer,
                                      const std::string& display_name) {
  e2e::ViewerProcess process(viewer, display_name);
  const std::optional<e2e::WindowId> window =
      client.wait_for_window(process.pid(), kCaption, kWindowTimeout);
  if (!window) throw std::runtime_error("the viewer showed no window: " + process.stderr_text());
  const std::optional<e2e::WindowGeometry> place = client.geometry(*window);
  if (!place) throw std::runtime_error("cannot read the viewer's window geometry");
  return *place;
}

// A killed viewer's window goes when the server notices the closed connection.
void wait_until_no_frame_shows(FrameClock& clock) {
  const Clock::time_point deadline = Clock::now() + kGoneTimeout;
  while (clock.look().slot) {
    if (Clock::now() >= deadline) throw std::runtime_error("the last viewer's window stayed");
  }
}

}  // namespace

StartTimes measure_start_times(const std::filesystem::path& viewer, const FrameStrip& strip,
                               int starts) {
  e2e::XServer server;
  e2e::XClient client(server.display_name());
  // Off the window, where it changes nothing.
  client.move_pointer_on_screen(client.screen_width() - 1, client.screen_height() - 1);
  const e2e::WindowGeometry place = find_window_place(client, viewer, server.display_name());
  ScreenProbe probe(server.display_name());
  FrameClock clock(probe, strip, place.root_x + kBorderPixels, place.root_y + kBorderPixels,
                   kReadPause);

  StartTimes times;
  for (int i = 0; i < starts; ++i) {
    wait_until_no_frame_shows(clock);
    const Clock::time_point exec = Clock::now();
    e2e::ViewerProcess process(viewer, server.display_name());
    const auto first = clock.wait_for([](std::optional<int> s) { return s == 0; }, kFrameTimeout);
    const auto running = clock.wait_for([](std::optional<int> s) { return s == 1; }, kFrameTimeout);
    if (!first || !running) {
      throw std::runtime_error("the viewer's frames did not show: " + process.stderr_text());
    }
    times.first_frame_ms.push_back(milliseconds(first->at - exec));
    times.running_ms.push_back(milliseconds(running->at - exec));
    times.largest_uncertainty_ms =
        std::max({times.largest_uncertainty_ms, milliseconds(first->uncertainty),
                  milliseconds(running->uncertainty)});
  }
  return times;
}

}  // namespace tolmarin::bench
