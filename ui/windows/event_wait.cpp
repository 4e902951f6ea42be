// The wait between frames on Windows: the thread's message queue and a high-resolution waitable
// timer. The default timer tick is 15.6 ms; the timer ends a wait to within a fraction of a
// millisecond, and waiting on it together with the queue keeps the window served meanwhile.
#include <windows.h>

#include <algorithm>

#include "ui/desktop/event_wait.h"
#include "ui/target_platform.h"

namespace tolmarin {
namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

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

}  // namespace

struct EventWait::Waiter {
  UniqueHandle timer;
};

// Windows has no termination signals to watch; the window, the timer and the queue are all.
EventWait::EventWait(WindowSystem&)
    : waiter_(std::make_unique<Waiter>(Waiter{UniqueHandle(make_precise_timer())})) {}

EventWait::~EventWait() = default;

void EventWait::until(Clock::time_point deadline) {
  wait_on_messages(waiter_->timer.get(), deadline);
}

}  // namespace tolmarin
