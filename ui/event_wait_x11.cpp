// The wait between frames on X: the connection and the signal pipe polled with a nanosecond
// timeout.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/prctl.h>

#include <algorithm>
#include <ctime>

#include "ui/event_wait.h"
#include "ui/target_platform.h"

namespace tolmarin {

struct EventWait::System {
  Display* display = nullptr;  // null if SDL gives none, when SDL's own wait serves
  int signal_fd = -1;
};

namespace {

Display* x_display_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    return info.info.x11.display;
  }
  return nullptr;
}

void wait_on_x(Display* display, int signal_fd, Clock::time_point deadline) {
  // Events Xlib has already read would never make the connection readable again.
  if (XPending(display) > 0) return;
  pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {signal_fd, POLLIN, 0}};
  const nfds_t count = signal_fd >= 0 ? 2 : 1;
  if (deadline == Clock::time_point::max()) {
    ppoll(watched, count, nullptr, nullptr);
    return;
  }
  const auto remaining = std::max(deadline - Clock::now(), Clock::duration::zero());
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(remaining).count();
  const timespec timeout{static_cast<std::time_t>(ns / 1'000'000'000),
                         static_cast<long>(ns % 1'000'000'000)};
  ppoll(watched, count, &timeout, nullptr);
}

}  // namespace

EventWait::EventWait(SDL_Window* window, const TerminationSignals& signals)
    : system_(std::make_unique<System>(System{x_display_of(window), signals.readable_fd()})) {
  // Linux otherwise lets a wait run up to 50 µs late so that it can batch wake-ups, which alone
  // is half a percent of a frame at the fastest counts a resting pointer sets. Failing leaves the
  // default, which is only less precise.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

EventWait::~EventWait() = default;

void EventWait::until(Clock::time_point deadline) {
  if (system_->display == nullptr) {
    wait_with_sdl(deadline);
    return;
  }
  wait_on_x(system_->display, system_->signal_fd, deadline);
}

}  // namespace tolmarin
