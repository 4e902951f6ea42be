// A page must never block: its wait between frames is a timer (ui/main_web.cpp), so nothing waits
// here.
#include "engine/internal_error.h"
#include "ui/event_wait.h"
#include "ui/target_platform.h"

namespace tolmarin {

struct EventWait::System {};

EventWait::EventWait(SDL_Window*, const TerminationSignals&) {}
EventWait::~EventWait() = default;

void EventWait::until(Clock::time_point) {
  throw InternalError("a blocking wait in a browser page");
}

}  // namespace tolmarin
