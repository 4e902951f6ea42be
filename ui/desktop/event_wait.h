// The desktop's wait between steps: sleeping until the window system has something for us, a
// termination signal comes, or a deadline passes, so that the wait is never deaf. Each desktop
// platform has its own way to wait on all of these at once (ui/<platform>/event_wait.cpp).
#pragma once

#include <memory>

#include "engine/pacing.h"
#include "ui/window_system.h"

namespace tolmarin {

class EventWait {
 public:
  // Also asks the system to end each wait as close to its deadline as it can.
  explicit EventWait(WindowSystem& system);
  ~EventWait();
  EventWait(const EventWait&) = delete;
  EventWait& operator=(const EventWait&) = delete;

  // Returns at `deadline` at the latest, earlier when events may be waiting to be taken in.
  void until(Clock::time_point deadline);

 private:
  struct Waiter;  // what the platform waits on
  std::unique_ptr<Waiter> waiter_;
};

// SDL's own event wait, for when the platform's cannot be had: whole milliseconds, then a short
// sleep for the last one.
void wait_with_sdl(Clock::time_point deadline);

}  // namespace tolmarin
