// Each quit ends its viewer, so every repetition starts a viewer of its own on the one large
// server. Ends are timed through a pidfd, which becomes readable the moment the viewer ends,
// instead of by polling waitpid.
#include "bench/long_wait.h"

#include <poll.h>
#include <sys/pidfd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "engine/illustration.h"
#include "tests/support/pointer_speed.h"
#include "tests/support/process_stats.h"
#include "tests/support/unique_fd.h"
#include "tests/support/viewer_process.h"
#include "tests/support/viewer_session.h"
#include "tests/support/x_client.h"

namespace tolmarin::bench {
namespace {

// With the window centred on it, the screen's far corner sets a wait of over three minutes. Xvfb
// keeps the whole screen in memory, about 1.1 GB.
constexpr e2e::ScreenSize kLargeScreen{16384, 16384};
constexpr int kQuitRepetitions = 5;
// Over the picture where the count is small, so the frame under way when the drag ends is short.
constexpr e2e::Point kPressPointer{40, 40};
// A drag released here, in window pixels below and right of the window, sets about 10 s a frame.
constexpr e2e::Point kSecondsRelease{1500, 2500};
// No frame at the start count or faster stays this long, so a frame held this long is the long one.
constexpr auto kLongFrameHold = std::chrono::milliseconds(300);
constexpr auto kChangeTimeout = std::chrono::seconds(5);
constexpr auto kEndTimeout = std::chrono::seconds(2);
// Lets the viewer take in the focus change before the key is timed.
constexpr auto kFocusSettle = std::chrono::milliseconds(20);
constexpr int kRedraws = 10;
constexpr auto kCoverSettle = std::chrono::milliseconds(50);
constexpr auto kRedrawTimeout = std::chrono::seconds(1);
constexpr auto kWaitingCpuLength = std::chrono::seconds(10);

enum class Request { kEscape, kCloseRequest, kTerminate };
enum class During { kStartCount, kSeconds, kMinutes };

const char* request_name(Request r) {
  switch (r) {
    case Request::kEscape:
      return "Escape";
    case Request::kCloseRequest:
      return "close request";
    case Request::kTerminate:
      return "SIGTERM";
  }
  return "";
}

// One viewer on the large screen, running, with its frames watched and its end observable.
class WatchedViewer {
 public:
  WatchedViewer(const std::filesystem::path& viewer, e2e::XClient& client,
                const std::string& display_name, const FrameStrip& strip)
      : client_(client), process_(viewer, display_name), end_fd_(pidfd_open(process_.pid(), 0)) {
    if (!end_fd_.valid()) throw std::runtime_error("pidfd_open failed");
    window_ = e2e::wait_for_viewer_window(client, process_, kCaption);
    const std::optional<e2e::WindowGeometry> place = client.geometry(window_);
    if (!place) throw std::runtime_error("cannot read the viewer's window geometry");
    place_ = *place;
    clock_.emplace(display_name, strip, place_);
    // The first frame, then the loop's next: the animation runs and input counts.
    if (!clock_->wait_for_changes(2, kChangeTimeout)) {
      throw std::runtime_error("the viewer's animation did not start");
    }
  }

  pid_t pid() const { return process_.pid(); }

  // The screen's far corner in window pixels, where a drag sets the longest wait.
  e2e::Point far_corner() const {
    return {client_.screen_width() - 1 - place_.root_x,
            client_.screen_height() - 1 - place_.root_y};
  }

  // Drags from over the picture to `release`, far outside it, and returns the wait the count set
  // there asks for, once the frame with that wait is on screen.
  std::chrono::nanoseconds start_long_frame(e2e::Point release) {
    client_.move_pointer_in(window_, kPressPointer.x, kPressPointer.y);
    client_.press_button();
    client_.move_pointer_in(window_, release.x, release.y);
    client_.release_button();
    held_ = clock_->wait_until_steady(kLongFrameHold, kChangeTimeout);
    if (!held_) throw std::runtime_error("the long frame did not begin");
    return e2e::count_wait(e2e::pointer_count(release));
  }

  // Sends `request` and returns how long the viewer took to end; nothing if it did not end with
  // status 0 within the timeout.
  std::optional<double> quit(Request request) {
    Clock::time_point sent;
    switch (request) {
      case Request::kEscape:
        client_.focus(window_);
        std::this_thread::sleep_for(kFocusSettle);
        sent = Clock::now();
        if (!client_.type_key("Escape")) throw std::runtime_error("the keymap has no Escape");
        break;
      case Request::kCloseRequest:
        sent = Clock::now();
        client_.send_close_request(window_);
        break;
      case Request::kTerminate:
        sent = Clock::now();
        kill(process_.pid(), SIGTERM);
        break;
    }
    const std::optional<Clock::time_point> ended = wait_for_end();
    const std::optional<e2e::ExitStatus> status = process_.wait_for_exit(kEndTimeout);
    if (!ended || !status || !status->succeeded()) return std::nullopt;
    return milliseconds(*ended - sent);
  }

  // Covers the window with another and uncovers it; returns how long after the uncovering the
  // held frame showed again, or nothing if it did not come back.
  std::optional<double> redraw_after_uncover() {
    const e2e::WindowId cover =
        client_.cover(place_.root_x, place_.root_y, place_.width, place_.height);
    const bool hidden = !clock_->look().slot.has_value();
    std::this_thread::sleep_for(kCoverSettle);
    const Clock::time_point uncovered = Clock::now();
    client_.destroy(cover);
    if (!hidden) throw std::runtime_error("the cover did not hide the frame");
    // Timed halfway between the last read without the frame (or the uncovering) and the first
    // with it, as the frame clock times changes.
    Clock::time_point last_without = uncovered;
    for (;;) {
      const Look now = clock_->look();
      if (now.slot == held_)
        return milliseconds(last_without + (now.middle() - last_without) / 2 - uncovered);
      if (now.received - uncovered >= kRedrawTimeout) return std::nullopt;
      last_without = now.middle();
    }
  }

 private:
  std::optional<Clock::time_point> wait_for_end() {
    const Clock::time_point deadline = Clock::now() + kEndTimeout;
    pollfd readable{.fd = end_fd_.get(), .events = POLLIN, .revents = 0};
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return std::nullopt;
      const int ready = poll(&readable, 1, static_cast<int>(left.count()));
      if (ready > 0) return Clock::now();
      if (ready < 0 && errno != EINTR)
        throw std::runtime_error("poll on the viewer's pidfd failed");
    }
  }

  e2e::XClient& client_;
  e2e::ViewerProcess process_;
  e2e::UniqueFd end_fd_;  // a pidfd
  e2e::WindowId window_ = 0;
  e2e::WindowGeometry place_;
  std::optional<FrameClock> clock_;
  std::optional<int> held_;  // the slot of the long frame
};

class LargeScreen {
 public:
  LargeScreen(std::filesystem::path viewer, const FrameStrip& strip)
      : viewer_(std::move(viewer)),
        strip_(strip),
        server_(kLargeScreen),
        client_(server_.display_name()) {}

  // A new viewer, started with the pointer off its window, where motion changes nothing.
  std::unique_ptr<WatchedViewer> start_viewer() {
    client_.move_pointer_on_screen(client_.screen_width() - 1, client_.screen_height() - 1);
    return std::make_unique<WatchedViewer>(viewer_, client_, server_.display_name(), strip_);
  }

 private:
  std::filesystem::path viewer_;
  const FrameStrip& strip_;
  e2e::XServer server_;
  e2e::XClient client_;
};

// Sets up the frame `during` asks for and returns its description.
std::string start_frame(WatchedViewer& v, During during) {
  const auto described = [](std::chrono::nanoseconds wait) {
    char text[64];
    std::snprintf(text, sizeof text, "a %.1f s frame", seconds(wait));
    return std::string(text);
  };
  switch (during) {
    case During::kStartCount:
      return "the start count";
    case During::kSeconds:
      return described(v.start_long_frame(kSecondsRelease));
    case During::kMinutes:
      return described(v.start_long_frame(v.far_corner()));
  }
  return "";
}

QuitLatency measure_quit(LargeScreen& screen, Request request, During during) {
  QuitLatency q{.request = request_name(request), .during = "", .latency_ms = {}, .unclean = 0};
  std::vector<double> latencies;
  for (int i = 0; i < kQuitRepetitions; ++i) {
    const std::unique_ptr<WatchedViewer> v = screen.start_viewer();
    q.during = start_frame(*v, during);
    const std::optional<double> latency = v->quit(request);
    if (latency) {
      latencies.push_back(*latency);
    } else {
      ++q.unclean;
    }
  }
  q.latency_ms = summarize(std::move(latencies));
  return q;
}

}  // namespace

LongWaitFigures run_long_waits(const std::filesystem::path& viewer, const FrameStrip& strip) {
  LargeScreen screen(viewer, strip);
  LongWaitFigures f;
  f.screen = kLargeScreen;

  {
    const std::unique_ptr<WatchedViewer> v = screen.start_viewer();
    f.waiting_seconds = seconds(v->start_long_frame(v->far_corner()));
    // Nothing reads the screen meanwhile, though that would cost the viewer nothing.
    const CpuMeter meter(v->pid());
    std::this_thread::sleep_for(kWaitingCpuLength);
    f.waiting_viewer = meter.share();
    f.cpu_seconds = seconds(meter.elapsed());

    std::vector<double> redraws;
    for (int i = 0; i < kRedraws; ++i) {
      const std::optional<double> redraw = v->redraw_after_uncover();
      if (redraw) {
        redraws.push_back(*redraw);
      } else {
        ++f.redraws_lost;
      }
    }
    f.redraw_ms = summarize(std::move(redraws));
  }

  for (Request request : {Request::kEscape, Request::kCloseRequest}) {
    for (During during : {During::kStartCount, During::kSeconds, During::kMinutes}) {
      f.quits.push_back(measure_quit(screen, request, during));
    }
  }
  for (During during : {During::kSeconds, During::kMinutes}) {
    f.quits.push_back(measure_quit(screen, Request::kTerminate, during));
  }

  if (const std::optional<pid_t> server = e2e::child_named("Xvfb")) {
    f.server_resident_bytes = e2e::resident_bytes(*server);
  }
  return f;
}

}  // namespace tolmarin::bench
