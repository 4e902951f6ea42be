// The viewer in a browser page. A page gets no events while the program holds the thread, so the
// animation runs from timers instead of a loop: each callback takes one step and returns, and the
// wait between frames is a timer set for the frame's deadline. Quitting ends the program for good;
// the page then says so and offers to start again.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

#include "controls/controls.h"
#include "engine/animation.h"
#include "engine/illustration.h"
#include "engine/reporting_errors.h"
#include "ui/error_notice.h"
#include "ui/sdl_platform.h"
#include "ui/standard_streams.h"
#include "ui/target_platform.h"

namespace tolmarin {
namespace {

// The page hides the canvas and says that the program has ended.
EM_JS(void, tell_page_of_end, (), {
  if (Module['onEnd']) Module['onEnd']();
});

// No timer is pending.
constexpr long kNoTimer = 0;

class PageAnimation {
 public:
  // Loads the first frame and shows it; the rest load one a turn, so that the page shows it now.
  static void start() {
    auto* page = new PageAnimation;
    page->run_step([page] {
      load_first_frame(page->platform_);
      SDL_AddEventWatch(&PageAnimation::on_event, page);
      page->set_immediate(&PageAnimation::load_next);
    });
  }

 private:
  using Step = void (*)(void*);

  // A step that throws or quits ends the program; a page cannot exit, so the object goes here.
  template <typename F>
  void run_step(F&& step) {
    const int status = run_reporting_errors(stderr, std::forward<F>(step), show_error_notice);
    if (status != 0 || controls_.has_quit()) end();
  }

  void end() {
    clear_timers();
    SDL_DelEventWatch(&PageAnimation::on_event, this);
    delete this;
    tell_page_of_end();
  }

  void set_immediate(Step step) { immediate_ = emscripten_set_immediate(step, this); }

  void set_deadline_timer() {
    const auto remaining = std::chrono::duration<double, std::milli>(deadline_ - Clock::now());
    timer_ = emscripten_set_timeout(&PageAnimation::wake, std::max(0.0, remaining.count()), this);
  }

  void clear_timers() {
    if (immediate_ != kNoTimer) emscripten_clear_immediate(immediate_);
    if (timer_ != kNoTimer) emscripten_clear_timeout(timer_);
    immediate_ = kNoTimer;
    timer_ = kNoTimer;
  }

  // Shows the next frame and sets the timer for the one after.
  void turn() {
    show_next_frame(platform_, controls_);
    deadline_ = platform_.next_deadline(delay_steps(controls_.playback().delay_count));
    waiting_ = true;
    set_deadline_timer();
  }

  static void load_next(void* self) {
    auto* page = static_cast<PageAnimation*>(self);
    page->immediate_ = kNoTimer;
    page->run_step([page] {
      if (!load_next_frame(page->platform_, page->controls_, page->next_load_++)) return;
      if (page->next_load_ < kFrameCount) {
        page->set_immediate(&PageAnimation::load_next);
        return;
      }
      start_playback(page->controls_.playback());
      page->turn();
    });
  }

  // The deadline came, or events arrived during the wait: they are taken in as the desktop's wait
  // takes them, what cannot wait is served, and once the wait is over the next frame follows.
  static void wake(void* self) {
    auto* page = static_cast<PageAnimation*>(self);
    page->clear_timers();
    page->run_step([page] {
      if (!page->platform_.wait_over(page->deadline_, page->controls_)) {
        page->set_deadline_timer();
        return;
      }
      page->waiting_ = false;
      page->platform_.pump_events(page->controls_);
      if (!page->controls_.has_quit()) page->turn();
    });
  }

  // Called by SDL as each event joins its queue, from the browser's event handlers. During a wait
  // the event is taken in at once, on a task of its own: SDL is in the middle of queuing it.
  static int on_event(void* self, SDL_Event*) {
    auto* page = static_cast<PageAnimation*>(self);
    if (page->waiting_ && page->immediate_ == kNoTimer) page->set_immediate(&PageAnimation::wake);
    return 0;
  }

  SdlPlatform platform_;
  Controls controls_;
  int next_load_ = 1;
  Clock::time_point deadline_{};
  bool waiting_ = false;
  long immediate_ = kNoTimer;
  long timer_ = kNoTimer;
};

}  // namespace
}  // namespace tolmarin

// Only running out of memory while writing a failure's line escapes, and aborting is right then.
int main() {  // NOLINT(bugprone-exception-escape)
  tolmarin::make_standard_streams_safe();
  // The page takes a failure's notice as the end of the program too.
  return tolmarin::run_reporting_errors(
      stderr, [] { tolmarin::PageAnimation::start(); }, tolmarin::show_error_notice);
}
