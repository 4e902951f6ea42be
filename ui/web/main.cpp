// The viewer in a browser page. A page gets no events while the program holds the thread, so the
// animation's steps run from the browser's timers: each step sets a timer for the next, and events
// that arrive during a wait run a step at once. Quitting ends the program for good; the page then
// says so and can start it again by calling main once more.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "controls/controls.h"
#include "engine/animation.h"
#include "engine/reporting_errors.h"
#include "ui/sdl_platform.h"
#include "ui/target_platform.h"
#include "ui/window_system.h"

namespace tolmarin {
namespace {

// The page hides the canvas and says that the program has ended.
EM_JS(void, tell_page_of_end, (), {
  if (Module['onEnd']) Module['onEnd']();
});

// No timer is pending.
constexpr long kNoTimer = 0;

// One run of the program: its window, its input handlers and its animation.
struct Program {
  SdlPlatform platform;
  Controls controls;
  Animation animation{platform, controls, controls.playback()};
};

// Runs a program's steps from the browser's timers, and owns the program until it ends.
class PageDriver {
 public:
  // Its timers and SDL's event watch hold its address.
  PageDriver() = default;
  ~PageDriver() = default;
  PageDriver(const PageDriver&) = delete;
  PageDriver& operator=(const PageDriver&) = delete;
  PageDriver(PageDriver&&) = delete;
  PageDriver& operator=(PageDriver&&) = delete;

  // Opens the window and runs the first step now, so that the page shows the first frame at once.
  void start() {
    if (program_) return;
    if (run_reporting_errors(
            stderr, [this] { program_.emplace(); }, show_error_notice) != 0) {
      end();
      return;
    }
    SDL_AddEventWatch(&PageDriver::on_event, this);
    step();
  }

 private:
  static void wake(void* self) { static_cast<PageDriver*>(self)->step(); }

  // Called by SDL as each event joins its queue, from the browser's event handlers. A step is run
  // for it on a task of its own, as SDL is in the middle of queuing it; a step already due at once
  // takes it in anyway.
  static int on_event(void* self, SDL_Event*) {
    auto* driver = static_cast<PageDriver*>(self);
    if (driver->immediate_ == kNoTimer) {
      driver->immediate_ = emscripten_set_immediate(&PageDriver::wake, driver);
    }
    return 0;
  }

  // A step that throws or quits ends the program. Whichever wake ran it, the other is cleared
  // before the next is set.
  void step() {
    if (!program_) return;
    std::optional<Clock::time_point> due;
    const int status = run_reporting_errors(
        stderr, [this, &due] { due = program_->animation.step(Clock::now()); }, show_error_notice);
    if (status != 0 || !due) {
      end();
      return;
    }
    clear_timers();
    const std::chrono::duration<double, std::milli> remaining = *due - Clock::now();
    if (remaining.count() <= 0) {
      immediate_ = emscripten_set_immediate(&PageDriver::wake, this);
    } else {
      timer_ = emscripten_set_timeout(&PageDriver::wake, remaining.count(), this);
    }
  }

  void clear_timers() {
    if (immediate_ != kNoTimer) emscripten_clear_immediate(immediate_);
    if (timer_ != kNoTimer) emscripten_clear_timeout(timer_);
    immediate_ = kNoTimer;
    timer_ = kNoTimer;
  }

  void end() {
    clear_timers();
    SDL_DelEventWatch(&PageDriver::on_event, this);
    program_.reset();
    tell_page_of_end();
  }

  std::optional<Program> program_;
  long immediate_ = kNoTimer;
  long timer_ = kNoTimer;
};

}  // namespace
}  // namespace tolmarin

// Only running out of memory while writing a failure's line escapes, and aborting is right then.
int main() {  // NOLINT(bugprone-exception-escape)
  // Outlives main: the program runs from its timers once main has returned, and the page calls
  // main again to start a new one after the last has ended.
  static tolmarin::PageDriver driver;
  driver.start();
  return 0;
}
