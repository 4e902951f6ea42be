// Sleeping until the window system has something for us, a termination signal comes, or a
// deadline passes: the wait between frames is never deaf. Each platform has its own way to wait
// on all of these at once (ui/event_wait_<platform>.cpp).
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/pacing.h"
#include "ui/termination_signals.h"

namespace tolmarin {

class EventWait {
 public:
  // Also asks the system to end each wait as close to its deadline as it can.
  EventWait(SDL_Window* window, const TerminationSignals& signals);
  ~EventWait();
  EventWait(const EventWait&) = delete;
  EventWait& operator=(const EventWait&) = delete;

  // Returns at `deadline` at the latest, earlier when events may be waiting to be taken in.
  void until(Clock::time_point deadline);

 private:
  struct System;  // what the platform waits on
  std::unique_ptr<System> system_;
};

// SDL's own event wait, for a window SDL gives no handle to wait on: whole milliseconds, then a
// short sleep for the last one.
void wait_with_sdl(Clock::time_point deadline);

}  // namespace tolmarin
