// The wait between frames on X: the connection and the signal pipe polled with a nanosecond
// timeout.
#include "ui/desktop/event_wait.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/prctl.h>

#include <algorithm>
#include <ctime>

#include "ui/target_platform.h"
#include "ui/x11/native.h"

namespace tolmarin {

struct EventWait::Waiter {
  Display* display;  // null when SDL gave none, when SDL's own wait serves
  int signal_fd;
};

namespace {

void wait_on_x(Display* display, int signal_fd, Clock::time_point deadline) {
  // Events Xlib has already read would never make the connection readable again.
  if (XPending(display) > 0) return;
  pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {signal_fd, POLLIN, 0}};
  if (deadline == Clock::time_point::max()) {
    ppoll(watched, 2, nullptr, nullptr);
    return;
  }
  const auto remaining = std::max(deadline - Clock::now(), Clock::duration::zero());
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(remaining).count();
  const timespec timeout{static_cast<std::time_t>(ns / 1'000'000'000),
                         static_cast<long>(ns % 1'000'000'000)};
  ppoll(watched, 2, &timeout, nullptr);
}

}  // namespace

EventWait::EventWait(WindowSystem& system)
    : waiter_(std::make_unique<Waiter>(
          Waiter{system.native().display, system.native().signals.readable_fd()})) {
  // Linux otherwise lets a wait run up to 50 µs late so that it can batch wake-ups, which alone
  // is half a percent of a frame at the fastest counts a resting pointer sets. Failing leaves the
  // default, which is only less precise.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

EventWait::~EventWait() = default;

void EventWait::until(Clock::time_point deadline) {
  if (waiter_->display == nullptr) {
    wait_with_sdl(deadline);
    return;
  }
  wait_on_x(waiter_->display, waiter_->signal_fd, deadline);
}

}  // namespace tolmarin
