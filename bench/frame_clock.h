// Times the frames the viewer puts on the screen by reading the probe row over and over.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "bench/frame_strip.h"
#include "bench/screen_probe.h"

namespace tolmarin::bench {

using Clock = std::chrono::steady_clock;

// One read of the probe row. The server took its picture somewhere between the two times.
struct Look {
  std::optional<int> slot;
  Clock::time_point requested;
  Clock::time_point received;

  Clock::time_point middle() const { return requested + (received - requested) / 2; }
};

// A change of what the row shows, timed halfway between the two reads around it; the change
// happened within `uncertainty` of `at`.
struct FrameChange {
  std::optional<int> from;
  std::optional<int> to;
  Clock::time_point at;
  Clock::duration uncertainty;
};

struct Recording {
  std::vector<FrameChange> changes;
  long long looks = 0;
  Clock::duration longest_gap{0};  // between two consecutive reads
  Clock::duration length{0};
};

class FrameClock {
 public:
  // Watches the frame whose top-left pixel is at (frame_root_x, frame_root_y) on the screen,
  // pausing `read_pause` before each read to leave the CPU to a viewer that needs it.
  FrameClock(ScreenProbe& probe, const FrameStrip& strip, int frame_root_x, int frame_root_y,
             Clock::duration read_pause = Clock::duration::zero());

  Look look();
  std::optional<int> last_slot() const { return last_slot_; }

  // Reads until `wanted` holds for a newly shown slot; nothing after `timeout`.
  std::optional<FrameChange> wait_for(const std::function<bool(std::optional<int>)>& wanted,
                                      Clock::duration timeout);
  // Reads until the slot has not changed for `hold`; nothing if it keeps changing past
  // `timeout`.
  std::optional<int> wait_until_steady(Clock::duration hold, Clock::duration timeout);
  Recording record(Clock::duration length);
  // Every read for `length`, for changes too quick to time one by one.
  std::vector<Look> looks_for(Clock::duration length);

 private:
  FrameChange change_between(const Look& before, const Look& after) const;

  ScreenProbe& probe_;
  const FrameStrip& strip_;
  int root_x_;
  int root_y_;
  Clock::duration read_pause_;
  std::vector<std::uint8_t> rgb_;
  std::optional<int> last_slot_;
};

}  // namespace tolmarin::bench
