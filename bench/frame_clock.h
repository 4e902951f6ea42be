// Times the frames the viewer puts on the screen by reading one row of the screen over and over:
// a row that tells every frame apart, read on a connection of the benchmark's own.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "surface/surface_geometry.h"
#include "tests/support/rgb_image.h"
#include "tests/support/x_client.h"

namespace tolmarin::bench {

using Clock = std::chrono::steady_clock;

inline double milliseconds(std::chrono::duration<double, std::milli> d) {
  return d.count();
}

inline double seconds(std::chrono::duration<double> d) {
  return d.count();
}

// One row of the frame that tells all the frames apart, so that a one-row read names the slot.
class FrameStrip {
 public:
  // Picks the visible row whose versions differ most from one another, of `frames` as a window
  // of `geometry` shows them. Throws std::runtime_error for frames of another size or that no
  // row tells apart.
  FrameStrip(const std::vector<e2e::RgbImage>& frames, const SurfaceGeometry& geometry);

  const SurfaceGeometry& geometry() const { return geometry_; }
  int row() const { return row_; }
  // How many pixels of the row show in the window, from the frame's left edge.
  int columns() const { return geometry_.visible_frame_columns(); }
  // The smallest mean difference per colour sample between two frames' rows.
  double separation() const { return separation_; }

  // The slot whose row `rgb` shows, trying `guess` first; nothing for a row no frame matches.
  std::optional<int> identify(const std::vector<std::uint8_t>& rgb, int guess) const;

 private:
  SurfaceGeometry geometry_;
  int row_ = 0;
  double separation_ = 0;
  double tolerance_ = 0;
  std::vector<std::vector<std::uint8_t>> rows_;  // per slot, RGB of the visible columns
};

// One read of the row. The server took its picture somewhere between the two times.
struct Look {
  std::optional<int> slot;
  Clock::time_point requested;
  Clock::time_point received;

  Clock::time_point middle() const { return requested + (received - requested) / 2; }
};

// A change of what the row shows, timed halfway between the two reads around it.
struct FrameChange {
  std::optional<int> from;
  std::optional<int> to;
  Clock::time_point at;
  Clock::duration spread{0};  // between those two reads: the change is known to half of this
};

class FrameClock {
 public:
  // Watches the frame inside the border of a window whose client area lies at `window` on the
  // screen of `display_name`, pausing `read_pause` before each read to leave the CPU to a viewer
  // that needs it. Throws std::runtime_error if the display cannot be opened.
  FrameClock(const std::string& display_name, const FrameStrip& strip,
             const e2e::WindowGeometry& window,
             Clock::duration read_pause = Clock::duration::zero());
  ~FrameClock();
  FrameClock(const FrameClock&) = delete;
  FrameClock& operator=(const FrameClock&) = delete;

  Look look();

  // Reads until `wanted` holds for a newly shown slot; nothing after `timeout`.
  std::optional<FrameChange> wait_for(const std::function<bool(std::optional<int>)>& wanted,
                                      Clock::duration timeout);
  // Reads until `wanted` holds, also if it already does at the first read: for a change that
  // something done at `since` causes, which no preemption of the reads can then hide. Timed from
  // `since` if the first read sees it.
  std::optional<FrameChange> wait_since(Clock::time_point since,
                                        const std::function<bool(std::optional<int>)>& wanted,
                                        Clock::duration timeout);
  // Reads until a frame has newly shown `changes` times, each within `timeout`; false if one
  // did not come.
  bool wait_for_changes(int changes, Clock::duration timeout);
  // Reads until the slot has not changed for `hold`; nothing if it keeps changing past
  // `timeout`.
  std::optional<int> wait_until_steady(Clock::duration hold, Clock::duration timeout);
  // Every change for `length`.
  std::vector<FrameChange> record(Clock::duration length);

 private:
  struct Screen;

  std::unique_ptr<Screen> screen_;
  const FrameStrip& strip_;
  int root_x_;
  int root_y_;
  Clock::duration read_pause_;
  std::vector<std::uint8_t> rgb_;
  std::optional<int> last_slot_;
};

}  // namespace tolmarin::bench
