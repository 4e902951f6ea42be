// No pause between reads unless asked: a read is one small round trip, and any pause widens the
// window in which a change can hide.
#include "bench/frame_clock.h"

#include <thread>

namespace tolmarin::bench {

FrameClock::FrameClock(ScreenProbe& probe, const FrameStrip& strip, int frame_root_x,
                       int frame_root_y, Clock::duration read_pause)
    : probe_(probe),
      strip_(strip),
      root_x_(frame_root_x),
      root_y_(frame_root_y + strip.row()),
      read_pause_(read_pause) {}

Look FrameClock::look() {
  if (read_pause_ > Clock::duration::zero()) std::this_thread::sleep_for(read_pause_);
  Look result;
  result.requested = Clock::now();
  const bool read = probe_.read_row(root_x_, root_y_, strip_.width_pixels(), rgb_);
  result.received = Clock::now();
  if (read) result.slot = strip_.identify(rgb_, last_slot_ ? *last_slot_ : 0);
  if (result.slot) last_slot_ = result.slot;
  return result;
}

FrameChange FrameClock::change_between(const Look& before, const Look& after) const {
  const Clock::duration span = after.received - before.requested;
  return {.from = before.slot,
          .to = after.slot,
          .at = before.middle() + (after.middle() - before.middle()) / 2,
          .uncertainty = span / 2};
}

std::optional<FrameChange> FrameClock::wait_for(
    const std::function<bool(std::optional<int>)>& wanted, Clock::duration timeout) {
  Look before = look();
  const Clock::time_point deadline = before.received + timeout;
  while (before.received < deadline) {
    const Look now = look();
    if (now.slot != before.slot && wanted(now.slot)) return change_between(before, now);
    before = now;
  }
  return std::nullopt;
}

std::optional<int> FrameClock::wait_until_steady(Clock::duration hold, Clock::duration timeout) {
  Look first = look();
  const Clock::time_point deadline = first.received + timeout;
  for (;;) {
    const Look now = look();
    if (now.slot != first.slot) {
      first = now;
    } else if (now.slot && now.received - first.requested >= hold) {
      return now.slot;
    }
    if (now.received >= deadline) return std::nullopt;
  }
}

Recording FrameClock::record(Clock::duration length) {
  Recording r;
  Look before = look();
  const Clock::time_point start = before.requested;
  for (;;) {
    const Look now = look();
    ++r.looks;
    r.longest_gap = std::max(r.longest_gap, now.received - before.received);
    if (now.slot != before.slot) r.changes.push_back(change_between(before, now));
    before = now;
    if (now.received - start >= length) break;
  }
  r.length = before.received - start;
  return r;
}

std::vector<Look> FrameClock::looks_for(Clock::duration length) {
  std::vector<Look> looks{look()};
  while (looks.back().received - looks.front().requested < length) looks.push_back(look());
  return looks;
}

}  // namespace tolmarin::bench
