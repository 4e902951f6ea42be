// Sleeping until the window system has something for us, a termination signal comes, or a
// deadline passes: the wait between frames is never deaf.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/pacing.h"
#include "ui/termination_signals.h"

struct _XDisplay;

namespace tolmarin {

class EventWait {
 public:
  EventWait(SDL_Window* window, const TerminationSignals& signals);

  // Returns at `deadline` at the latest, earlier when events may be waiting to be taken in.
  void until(Clock::time_point deadline);

 private:
  const TerminationSignals& signals_;
  _XDisplay* x_display_ = nullptr;  // set when the window lives on an X server
#ifdef _WIN32
  struct TimerCloser {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, TimerCloser> timer_;  // a waitable timer
#endif
};

}  // namespace tolmarin
