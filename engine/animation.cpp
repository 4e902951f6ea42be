// The animation loop: load the frames, then tick, show and wait until the sink quits.
#include "engine/animation.h"

#include <cmath>
#include <limits>

#include "engine/illustration.h"
#include "engine/internal_error.h"

namespace tolmarin {
namespace {

// 2^64, the first count whose step total no longer fits the step counter.
constexpr double kStepCounterLimit = 18446744073709551616.0;

}  // namespace

std::uint64_t delay_steps(double count) {
  if (!std::isfinite(count)) throw InternalError("delay count is not a finite number");
  if (count < 0) return 0;
  // Only a pointer half a billion units off the surface gives such a count, and 2^64 steps would
  // outlast the machine anyway, so clipping the count here changes nothing anyone can see.
  if (count >= kStepCounterLimit) return std::numeric_limits<std::uint64_t>::max();
  // Exact: every double below 2^64 is at most 2^64 - 2048, so the + 1 cannot overflow.
  return static_cast<std::uint64_t>(std::floor(count)) + 1;
}

void delay(Platform& platform, InputSink& sink) {
  platform.wait_steps(delay_steps(sink.playback().delay_count), sink);
  platform.pump_events(sink);
}

void load_first_frame(Platform& platform) {
  platform.load_frame(0);
  platform.show_frame(0);
}

bool load_next_frame(Platform& platform, InputSink& sink, int position) {
  platform.load_frame(position);
  platform.pump_events(sink);
  return !sink.has_quit();
}

bool load_frames(Platform& platform, InputSink& sink) {
  load_first_frame(platform);
  for (int position = 1; position < kFrameCount; ++position) {
    if (!load_next_frame(platform, sink, position)) return false;
  }
  return true;
}

void start_playback(Playback& playback) {
  playback.command = kStartCommand;
  playback.delay_count = kStartDelayCount;
}

void show_next_frame(Platform& platform, InputSink& sink) {
  platform.show_frame(tick(sink.playback()));
}

void run_animation(Platform& platform, InputSink& sink) {
  if (!load_frames(platform, sink)) return;
  start_playback(sink.playback());
  for (;;) {
    show_next_frame(platform, sink);
    delay(platform, sink);
    if (sink.has_quit()) return;
  }
}

}  // namespace tolmarin
