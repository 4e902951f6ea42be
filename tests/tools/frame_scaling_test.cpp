// Which drawn set the viewer resamples for a scale between or beyond the drawn ones, measured
// against the renderer drawing that scale itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "frames/embedded_frames.h"
#include "frames/frame_table.h"
#include "frames/resample.h"
#include "tools/render/draw.h"

namespace tolmarin {
namespace {

// Mean absolute difference per colour channel between a resampled frame and the drawing.
double mean_difference(const Picture& resampled, const artwork::RgbImage& drawn) {
  EXPECT_EQ(resampled.width, drawn.width);
  EXPECT_EQ(resampled.height, drawn.height);
  double sum = 0;
  const std::size_t pixels = static_cast<std::size_t>(drawn.width) * drawn.height;
  for (std::size_t i = 0; i < pixels; ++i) {
    for (std::size_t c = 0; c < 3; ++c) {
      sum += std::abs(resampled.pixels[i * kBytesPerPixel + c] - drawn.pixels[i * 3 + c]);
    }
  }
  return sum / static_cast<double>(pixels * 3);
}

Picture resampled_from(FrameSet set, int number, double scale) {
  const Picture drawn =
      decode_frame(number, frame_jpeg(number, set), PixelLayout::kRgbx, frame_set_scale(set));
  const PictureSize size = frame_size_for_scale(scale);
  return resample(drawn, size.width, size.height);
}

// Frames from the rest of the cycle and the cam's climb, where the edges differ most.
constexpr int kMeasuredFrames[] = {1, 7, 13};

TEST(FrameScaling, TheChosenSetResampledIsNearestTheDrawingAtEveryScaleBetweenTheDrawnOnes) {
  for (double scale : {1.25, 1.5, 1.75, 2.5, 3.0, 4.0}) {
    const FrameSet chosen = frame_set_for_scale(scale);
    const FrameSet other =
        chosen == FrameSet::kStandard ? FrameSet::kHighDensity : FrameSet::kStandard;
    for (int number : kMeasuredFrames) {
      SCOPED_TRACE(::testing::Message() << "scale " << scale << ", frame " << number);
      const artwork::RgbImage drawn = artwork::render_frame(number, scale);
      const double chosen_error = mean_difference(resampled_from(chosen, number, scale), drawn);
      const double other_error = mean_difference(resampled_from(other, number, scale), drawn);
      RecordProperty("scale_" + std::to_string(scale) + "_frame_" + std::to_string(number),
                     std::to_string(chosen_error) + " against " + std::to_string(other_error));
      EXPECT_LT(chosen_error, other_error);
    }
  }
}

// A resampled frame is the drawing, not merely near it: JPEG and resampling together stay within
// a few levels on average.
TEST(FrameScaling, ResampledFrameStaysCloseToTheDrawing) {
  for (double scale : {1.5, 3.0}) {
    SCOPED_TRACE(scale);
    const artwork::RgbImage drawn = artwork::render_frame(7, scale);
    EXPECT_LT(mean_difference(resampled_from(frame_set_for_scale(scale), 7, scale), drawn), 4.0);
  }
}

}  // namespace
}  // namespace tolmarin
