// The rendered pictures: still below the cams off the lobe, moving on it, mostly black.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/render/draw.h"
#include "tools/render/model.h"

namespace tolmarin::artwork {
namespace {

// All 24 frames, rendered once for the whole test program.
const std::vector<RgbImage>& frames() {
  static const std::vector<RgbImage> all = [] {
    std::vector<RgbImage> out;
    for (int frame = 1; frame <= kFrameCount; ++frame) out.push_back(render_frame(frame));
    return out;
  }();
  return all;
}

std::vector<std::uint8_t> rows_below_cams(const RgbImage& image) {
  const std::size_t row_bytes = static_cast<std::size_t>(image.width) * 3;
  return {image.pixels.begin() + static_cast<std::ptrdiff_t>(first_row_below_cams() * row_bytes),
          image.pixels.end()};
}

TEST(Pictures, AreFullFrames) {
  for (const RgbImage& image : frames()) {
    EXPECT_EQ(image.width, kFrameWidthPx);
    EXPECT_EQ(image.height, kFrameHeightPx);
    EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(kFrameWidthPx * kFrameHeightPx * 3));
  }
}

TEST(Pictures, StandStillBelowTheCamsOffTheLobeAndMoveOnIt) {
  ASSERT_GT(first_row_below_cams(), 0);
  ASSERT_LT(first_row_below_cams(), kFrameHeightPx / 2);
  const std::vector<std::uint8_t> rest = rows_below_cams(frames()[0]);
  for (int frame = 1; frame <= kFrameCount; ++frame) {
    const bool on_lobe = frame >= 9 && frame <= 17;
    const bool same = rows_below_cams(frames()[frame - 1]) == rest;
    EXPECT_EQ(same, !on_lobe) << "frame " << frame;
  }
}

TEST(Pictures, CamsTurnInEveryFrame) {
  for (int frame = 1; frame <= kFrameCount; ++frame) {
    const int next = frame % kFrameCount + 1;
    EXPECT_NE(frames()[frame - 1].pixels, frames()[next - 1].pixels) << "frame " << frame;
  }
}

TEST(Pictures, AreMostlyBlackBackground) {
  for (int frame = 1; frame <= kFrameCount; ++frame) {
    const RgbImage& image = frames()[frame - 1];
    std::size_t dark = 0;
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
      const int brightest = std::max({image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]});
      if (brightest < 24) ++dark;
    }
    const double share = static_cast<double>(dark) / (image.width * image.height);
    EXPECT_GT(share, 0.5) << "frame " << frame;
    EXPECT_LT(share, 0.8) << "frame " << frame;
  }
}

}  // namespace
}  // namespace tolmarin::artwork
