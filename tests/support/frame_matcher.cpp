// Nearest frame by mean absolute difference over the part of the frame the window shows.
#include "tests/support/frame_matcher.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

#include "tests/support/jpeg_file.h"

namespace tolmarin::e2e {
namespace {

// Bytes in one visible row (508 pixels wide). The rows are compared byte by byte, so each colour
// sample counts separately.
constexpr std::size_t kVisibleRowBytes =
    kExpectedVisibleFrameWidthPixels * RgbImage::kBytesPerPixel;

// The sum of absolute differences, or something above `bound` as soon as it is clear the sum
// will exceed it; checking once a row keeps the inner loop simple enough to vectorise.
std::uint64_t sum_of_differences(const RgbImage& window, const RgbImage& frame,
                                 std::uint64_t bound) {
  std::uint64_t sum = 0;
  // The bound is checked only between rows, so a returned sum may pass the bound by up to one row;
  // callers only need to see that it is larger.
  for (int y = 0; y < kExpectedVisibleFrameHeightPixels && sum <= bound; ++y) {
    // The grab includes the border, so frame row y is compared with grab row y + 2, starting 2
    // pixels in from the left.
    const std::uint8_t* a =
        window.row(y + kExpectedBorderPixels) + kExpectedBorderPixels * RgbImage::kBytesPerPixel;
    const std::uint8_t* b = frame.row(y);
    std::uint32_t row_sum = 0;
    for (std::size_t i = 0; i < kVisibleRowBytes; ++i) {
      row_sum += a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
    }
    sum += row_sum;
  }
  return sum;
}

}  // namespace

FrameMatcher FrameMatcher::from_assets(const std::filesystem::path& assets_dir) {
  return FrameMatcher(decode_frame_files(assets_dir));
}

FrameMatcher::FrameMatcher(std::vector<RgbImage> frames) : frames_(std::move(frames)) {
  // Count and size are checked once here, so the comparisons in match can assume every frame has
  // the expected dimensions.
  if (frames_.size() != kFrameCount)
    throw std::runtime_error("need exactly " + std::to_string(kFrameCount) + " frames");
  for (const RgbImage& f : frames_) {
    if (f.width != kFrameWidthPixels || f.height != kFrameHeightPixels) {
      throw std::runtime_error(
          "a frame is " + std::to_string(f.width) + "x" + std::to_string(f.height) + ", not " +
          std::to_string(kFrameWidthPixels) + "x" + std::to_string(kFrameHeightPixels));
    }
  }
}

FrameMatch FrameMatcher::match(const RgbImage& window, int first_guess) const {
  // Only the top-left border plus the visible area must fit: 2 + 508 = 510 wide and 2 + 382 = 384
  // tall.
  if (window.width < kExpectedBorderPixels + kExpectedVisibleFrameWidthPixels ||
      window.height < kExpectedBorderPixels + kExpectedVisibleFrameHeightPixels) {
    throw std::invalid_argument("the grab is smaller than the window");
  }
  constexpr double kSamples = double{kExpectedVisibleFrameWidthPixels} *
                              kExpectedVisibleFrameHeightPixels * RgbImage::kBytesPerPixel;
  int best_slot = -1;
  std::uint64_t best_sum = std::numeric_limits<std::uint64_t>::max();
  // Starting at first_guess tends to give a low best_sum early, which stops later sums as soon as
  // they pass it. Only a strictly smaller sum replaces the best, so ties keep the earlier slot in
  // search order.
  for (int i = 0; i < kFrameCount; ++i) {
    const int slot = wrap_position(first_guess + i);
    const std::uint64_t sum = sum_of_differences(window, frame(slot), best_sum);
    if (sum < best_sum) {
      best_slot = slot;
      best_sum = sum;
    }
  }
  // A sum equal to kSamples gives distance 1.0, an average of one level per colour sample.
  return {.slot = best_slot, .distance = static_cast<double>(best_sum) / kSamples};
}

}  // namespace tolmarin::e2e
