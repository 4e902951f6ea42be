// The wait between frames: on X the connection and the signal pipe are polled with a nanosecond
// timeout; on Windows the message queue and a high-resolution timer; elsewhere SDL's own event
// wait, with a short sleep for the last millisecond.
#include "ui/event_wait.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <thread>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(TOLMARIN_HAVE_XLIB)
#include <X11/Xlib.h>
#include <poll.h>

#include <ctime>
#define TOLMARIN_WAIT_ON_X 1
#endif

#ifdef _WIN32
#include <windows.h>
#endif

namespace tolmarin {
namespace {

// SDL's wait counts whole milliseconds; the rest of the way is slept.
constexpr auto kSdlWaitGranularity = std::chrono::milliseconds(1);

void wait_with_sdl(Clock::time_point deadline) {
  const auto remaining = deadline - Clock::now();
  if (remaining <= Clock::duration::zero()) return;
  if (remaining < 2 * kSdlWaitGranularity) {
    std::this_thread::sleep_until(deadline);
    return;
  }
  const auto whole_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(remaining) - kSdlWaitGranularity;
  const auto timeout_ms =
      static_cast<int>(std::min<std::chrono::milliseconds::rep>(whole_ms.count(), INT32_MAX));
  SDL_WaitEventTimeout(nullptr, timeout_ms);
}

#ifdef TOLMARIN_WAIT_ON_X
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
#endif

#ifdef _WIN32
// Windows' default timer tick is 15.6 ms; a high-resolution waitable timer ends a wait to within
// a fraction of a millisecond, and waiting on it together with the thread's message queue keeps
// the window served meanwhile.
HANDLE make_precise_timer() {
#ifdef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
  HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                        TIMER_ALL_ACCESS);
  if (timer != nullptr) return timer;
#endif
  // Older systems: an ordinary timer, as precise as the system's timer resolution.
  return CreateWaitableTimerW(nullptr, TRUE, nullptr);
}

void wait_on_messages(HANDLE timer, Clock::time_point deadline) {
  constexpr DWORD kMessages = QS_ALLINPUT;
  if (deadline == Clock::time_point::max() || timer == nullptr) {
    const DWORD timeout = deadline == Clock::time_point::max() ? INFINITE : 1;
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout, kMessages, MWMO_INPUTAVAILABLE);
    return;
  }
  const auto remaining = std::max(deadline - Clock::now(), Clock::duration::zero());
  // Relative due times are negative, in 100-nanosecond units.
  LARGE_INTEGER due;
  due.QuadPart = -static_cast<LONGLONG>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(remaining).count() / 100);
  if (due.QuadPart == 0) return;
  if (!SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
    wait_with_sdl(deadline);
    return;
  }
  MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, kMessages, MWMO_INPUTAVAILABLE);
  CancelWaitableTimer(timer);
}
#endif

}  // namespace

EventWait::EventWait(SDL_Window* window, const TerminationSignals& signals) : signals_(signals) {
#ifdef TOLMARIN_WAIT_ON_X
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    x_display_ = info.info.x11.display;
  }
#else
  static_cast<void>(window);
#endif
#ifdef _WIN32
  timer_.reset(make_precise_timer());
#endif
}

#ifdef _WIN32
void EventWait::TimerCloser::operator()(void* handle) const {
  CloseHandle(handle);
}
#endif

void EventWait::until(Clock::time_point deadline) {
#ifdef TOLMARIN_WAIT_ON_X
  if (x_display_ != nullptr) {
    wait_on_x(x_display_, signals_.readable_fd(), deadline);
    return;
  }
#endif
#ifdef _WIN32
  wait_on_messages(timer_.get(), deadline);
#else
  wait_with_sdl(deadline);
#endif
}

}  // namespace tolmarin
