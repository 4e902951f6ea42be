// Choosing the row by brute force over all pairs is a fraction of a second, once per run.
#include "bench/frame_strip.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "engine/illustration.h"

namespace tolmarin::bench {
namespace {

constexpr std::size_t kRowBytes = e2e::kVisibleFrameWidthPixels * e2e::RgbImage::kBytesPerPixel;
// A row matches a frame when it is this much closer to it than the two nearest frames are to
// each other; leaves room for a decoder that rounds differently.
constexpr double kToleranceShare = 0.25;

double mean_difference(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < kRowBytes; ++i) sum += a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
  return static_cast<double>(sum) / kRowBytes;
}

}  // namespace

FrameStrip::FrameStrip(const e2e::FrameMatcher& frames) {
  separation_ = -1;
  for (int y = 0; y < e2e::kVisibleFrameHeightPixels; ++y) {
    double nearest = std::numeric_limits<double>::max();
    for (int a = 0; a < kFrameCount; ++a) {
      for (int b = a + 1; b < kFrameCount; ++b) {
        nearest =
            std::min(nearest, mean_difference(frames.frame(a).row(y), frames.frame(b).row(y)));
      }
    }
    if (nearest > separation_) {
      separation_ = nearest;
      row_ = y;
    }
  }
  if (separation_ <= 0) throw std::runtime_error("no row tells the 24 frames apart");
  tolerance_ = separation_ * kToleranceShare;
  for (int slot = 0; slot < kFrameCount; ++slot) {
    const std::uint8_t* begin = frames.frame(slot).row(row_);
    rows_.emplace_back(begin, begin + kRowBytes);
  }
}

std::optional<int> FrameStrip::identify(const std::vector<std::uint8_t>& rgb, int guess) const {
  if (rgb.size() != kRowBytes) return std::nullopt;
  for (int i = 0; i < kFrameCount; ++i) {
    const int slot = wrap_position(guess + i);
    if (mean_difference(rgb.data(), rows_[slot].data()) <= tolerance_) return slot;
  }
  return std::nullopt;
}

}  // namespace tolmarin::bench
