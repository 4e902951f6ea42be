// Reads from the root window, which shows whatever window lies on top, so the clock can watch the
// viewer's place on the screen before the viewer's window even exists. No pause between reads
// unless asked: a read is one small round trip, and any pause widens the window in which a change
// can hide.
#include "bench/frame_clock.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/illustration.h"
#include "frames/frame_table.h"
#include "tests/support/x_handles.h"
#include "tests/support/x_image.h"

namespace tolmarin::bench {
namespace {

// A row matches a frame when it is this much closer to it than the two nearest frames are to
// each other; leaves room for a decoder that rounds differently.
constexpr double kToleranceShare = 0.25;

std::size_t row_bytes(int columns) {
  return static_cast<std::size_t>(columns) * e2e::RgbImage::kBytesPerPixel;
}

double mean_difference(const std::uint8_t* a, const std::uint8_t* b, std::size_t bytes) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < bytes; ++i) sum += a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
  return static_cast<double>(sum) / static_cast<double>(bytes);
}

// The frames the viewer holds at the geometry's scale, which the window shows unscaled.
void check_frames(const std::vector<e2e::RgbImage>& frames, const SurfaceGeometry& geometry) {
  if (frames.size() != kFrameCount) {
    throw std::runtime_error("need exactly " + std::to_string(kFrameCount) + " frames");
  }
  const PictureSize size = frame_size_for_scale(geometry.scale());
  for (const e2e::RgbImage& f : frames) {
    if (f.width != size.width || f.height != size.height) {
      throw std::runtime_error("a frame is " + std::to_string(f.width) + "x" +
                               std::to_string(f.height) + ", not " + std::to_string(size.width) +
                               "x" + std::to_string(size.height));
    }
  }
}

FrameChange change_between(const Look& before, const Look& after) {
  const Clock::duration spread = after.middle() - before.middle();
  return {
      .from = before.slot, .to = after.slot, .at = before.middle() + spread / 2, .spread = spread};
}

}  // namespace

// Choosing the row by brute force over all pairs is a fraction of a second at scale 1, about
// four times that at scale 2, once per run.
FrameStrip::FrameStrip(const std::vector<e2e::RgbImage>& frames, const SurfaceGeometry& geometry)
    : geometry_(geometry) {
  check_frames(frames, geometry);
  const std::size_t bytes = row_bytes(columns());
  separation_ = -1;
  for (int y = 0; y < geometry.visible_frame_rows(); ++y) {
    double nearest = std::numeric_limits<double>::max();
    for (std::size_t a = 0; a < frames.size(); ++a) {
      for (std::size_t b = a + 1; b < frames.size(); ++b) {
        nearest = std::min(nearest, mean_difference(frames[a].row(y), frames[b].row(y), bytes));
      }
    }
    if (nearest > separation_) {
      separation_ = nearest;
      row_ = y;
    }
  }
  if (separation_ <= 0) {
    throw std::runtime_error("no row tells the " + std::to_string(kFrameCount) + " frames apart");
  }
  tolerance_ = separation_ * kToleranceShare;
  for (const e2e::RgbImage& frame : frames) {
    const std::uint8_t* begin = frame.row(row_);
    rows_.emplace_back(begin, begin + bytes);
  }
}

std::optional<int> FrameStrip::identify(const std::vector<std::uint8_t>& rgb, int guess) const {
  if (rgb.size() != row_bytes(columns())) return std::nullopt;
  for (int i = 0; i < kFrameCount; ++i) {
    const int slot = wrap_position(guess + i);
    if (mean_difference(rgb.data(), rows_[slot].data(), rgb.size()) <= tolerance_) return slot;
  }
  return std::nullopt;
}

struct FrameClock::Screen {
  e2e::DisplayHandle display;

  // `width` pixels of the screen from (root_x, root_y) rightwards as RGB, into `rgb`; false if
  // the server would not give them.
  bool read_row(int root_x, int root_y, int width, std::vector<std::uint8_t>& rgb) {
    const e2e::ImageHandle image(XGetImage(display.get(), DefaultRootWindow(display.get()), root_x,
                                           root_y, static_cast<unsigned>(width), 1, AllPlanes,
                                           ZPixmap));
    if (!image) return false;
    rgb.resize(static_cast<std::size_t>(width) * e2e::RgbImage::kBytesPerPixel);
    e2e::copy_rgb_row(*image, 0, rgb.data());
    return true;
  }
};

FrameClock::FrameClock(const std::string& display_name, const FrameStrip& strip,
                       const e2e::WindowGeometry& window, Clock::duration read_pause)
    : screen_(std::make_unique<Screen>(Screen{e2e::open_display(display_name)})),
      strip_(strip),
      root_x_(window.root_x + strip.geometry().border()),
      root_y_(window.root_y + strip.geometry().border() + strip.row()),
      read_pause_(read_pause) {}

FrameClock::~FrameClock() = default;

Look FrameClock::look() {
  if (read_pause_ > Clock::duration::zero()) std::this_thread::sleep_for(read_pause_);
  Look result;
  result.requested = Clock::now();
  const bool read = screen_->read_row(root_x_, root_y_, strip_.columns(), rgb_);
  result.received = Clock::now();
  if (read) result.slot = strip_.identify(rgb_, last_slot_.value_or(0));
  if (result.slot) last_slot_ = result.slot;
  return result;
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

std::optional<FrameChange> FrameClock::wait_since(
    Clock::time_point since, const std::function<bool(std::optional<int>)>& wanted,
    Clock::duration timeout) {
  Look before{.slot = std::nullopt, .requested = since, .received = since};
  for (;;) {
    const Look now = look();
    if (wanted(now.slot)) return change_between(before, now);
    if (now.received - since >= timeout) return std::nullopt;
    before = now;
  }
}

bool FrameClock::wait_for_changes(int changes, Clock::duration timeout) {
  for (int i = 0; i < changes; ++i) {
    if (!wait_for([](std::optional<int> s) { return s.has_value(); }, timeout)) return false;
  }
  return true;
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

std::vector<FrameChange> FrameClock::record(Clock::duration length) {
  std::vector<FrameChange> changes;
  Look before = look();
  const Clock::time_point start = before.requested;
  for (;;) {
    const Look now = look();
    if (now.slot != before.slot) changes.push_back(change_between(before, now));
    before = now;
    if (now.received - start >= length) return changes;
  }
}

}  // namespace tolmarin::bench
