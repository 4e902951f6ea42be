// The animation's sequence, run a step at a time.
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

Animation::Animation(Platform& platform, InputSink& input, Playback& playback)
    : platform_(platform), input_(input), playback_(playback), pacer_(platform.refresh_period()) {}

std::optional<Clock::time_point> Animation::step(Clock::time_point now) {
  if (input_.has_quit()) return std::nullopt;
  return frames_loaded_ < kFrameCount ? load_next_frame(now) : wait(now);
}

std::optional<Clock::time_point> Animation::load_next_frame(Clock::time_point now) {
  const int position = frames_loaded_++;
  platform_.load_frame(position);
  if (position == 0) {
    platform_.show_frame(0);
    return now;
  }
  platform_.pump_events(input_);
  if (input_.has_quit()) return std::nullopt;
  if (frames_loaded_ < kFrameCount) return now;
  playback_.command = kStartCommand;
  playback_.delay_count = kStartDelayCount;
  return show_next_frame(now);
}

std::optional<Clock::time_point> Animation::wait(Clock::time_point now) {
  platform_.take_in_events(input_);
  if (input_.has_quit()) return std::nullopt;
  if (now < *deadline_) return deadline_;
  platform_.pump_events(input_);
  if (input_.has_quit()) return std::nullopt;
  return show_next_frame(now);
}

Clock::time_point Animation::show_next_frame(Clock::time_point now) {
  platform_.show_frame(tick(playback_));
  pacer_.set_shortest_period(platform_.refresh_period());
  deadline_ = pacer_.next_deadline(now, delay_steps(playback_.delay_count));
  return *deadline_;
}

}  // namespace tolmarin
