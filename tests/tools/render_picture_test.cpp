// The rendered pictures: still below the cams off the lobe, moving on it, mostly black; at twice
// the scale, the same drawing sharper.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/scale_name.h"
#include "tools/render/draw.h"
#include "tools/render/model.h"

namespace tolmarin::artwork {
namespace {

// All 24 frames at `scale`, rendered once for the whole test program.
const std::vector<RgbImage>& frames(int scale) {
  static std::map<int, std::vector<RgbImage>> by_scale;
  std::vector<RgbImage>& all = by_scale[scale];
  if (all.empty()) {
    for (int frame = 1; frame <= kFrameCount; ++frame) all.push_back(render_frame(frame, scale));
  }
  return all;
}

std::vector<std::uint8_t> rows_below_cams(const RgbImage& image, int scale) {
  const std::size_t row_bytes = static_cast<std::size_t>(image.width) * 3;
  return {
      image.pixels.begin() + static_cast<std::ptrdiff_t>(first_row_below_cams(scale) * row_bytes),
      image.pixels.end()};
}

class PicturesAtScale : public testing::TestWithParam<int> {};

TEST_P(PicturesAtScale, AreFullFrames) {
  const int scale = GetParam();
  for (const RgbImage& image : frames(scale)) {
    EXPECT_EQ(image.width, kFrameWidthPx * scale);
    EXPECT_EQ(image.height, kFrameHeightPx * scale);
    EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height * 3);
  }
}

TEST_P(PicturesAtScale, StandStillBelowTheCamsOffTheLobeAndMoveOnIt) {
  const int scale = GetParam();
  ASSERT_GT(first_row_below_cams(scale), 0);
  ASSERT_LT(first_row_below_cams(scale), kFrameHeightPx * scale / 2);
  const std::vector<std::uint8_t> rest = rows_below_cams(frames(scale)[0], scale);
  for (int frame = 1; frame <= kFrameCount; ++frame) {
    const bool on_lobe = frame >= 9 && frame <= 17;
    const bool same = rows_below_cams(frames(scale)[frame - 1], scale) == rest;
    EXPECT_EQ(same, !on_lobe) << "frame " << frame;
  }
}

TEST_P(PicturesAtScale, CamsTurnInEveryFrame) {
  const int scale = GetParam();
  for (int frame = 1; frame <= kFrameCount; ++frame) {
    const int next = frame % kFrameCount + 1;
    EXPECT_NE(frames(scale)[frame - 1].pixels, frames(scale)[next - 1].pixels) << "frame " << frame;
  }
}

TEST_P(PicturesAtScale, AreMostlyBlackBackground) {
  const int scale = GetParam();
  for (int frame = 1; frame <= kFrameCount; ++frame) {
    const RgbImage& image = frames(scale)[frame - 1];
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

INSTANTIATE_TEST_SUITE_P(EveryScale, PicturesAtScale, testing::ValuesIn(kFrameScales), scale_name);

// A picture's channel values, as fractional levels so that averages keep their precision.
struct Levels {
  int width = 0;
  int height = 0;
  std::vector<double> values;  // rows top to bottom, red, green and blue per pixel

  double at(int x, int y, int c) const {
    return values[(static_cast<std::size_t>(y) * width + x) * 3 + c];
  }
};

// `image` made `factor` times smaller, every pixel the mean of the square of pixels it covers.
Levels reduced(const RgbImage& image, int factor) {
  Levels out{image.width / factor, image.height / factor, {}};
  out.values.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        const std::size_t from = (static_cast<std::size_t>(y) * image.width + x) * 3 + c;
        const std::size_t to =
            (static_cast<std::size_t>(y / factor) * out.width + x / factor) * 3 + c;
        out.values[to] += image.pixels[from] / double(factor * factor);
      }
    }
  }
  return out;
}

// `image` made `factor` times larger, every pixel repeated over a square.
Levels enlarged(const RgbImage& image, int factor) {
  Levels out{image.width * factor, image.height * factor, {}};
  out.values.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        const std::size_t from =
            (static_cast<std::size_t>(y / factor) * image.width + x / factor) * 3 + c;
        const std::size_t to = (static_cast<std::size_t>(y) * out.width + x) * 3 + c;
        out.values[to] = image.pixels[from];
      }
    }
  }
  return out;
}

// Mean absolute difference per channel between two pictures of one size: over the whole picture,
// and over all channels in the worst of its square tiles `tile` pixels across.
struct Difference {
  std::array<double, 3> mean{};
  double worst_tile = 0.0;
};

Difference compare(const Levels& a, const Levels& b, int tile) {
  Difference out;
  const int tiles_across = a.width / tile;
  std::vector<double> tiles(static_cast<std::size_t>(tiles_across) * (a.height / tile));
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        const double difference = std::abs(a.at(x, y, c) - b.at(x, y, c));
        out.mean[c] += difference;
        tiles[static_cast<std::size_t>(y / tile) * tiles_across + x / tile] += difference;
      }
    }
  }
  for (double& mean : out.mean) mean /= double(a.width) * a.height;
  out.worst_tile = *std::max_element(tiles.begin(), tiles.end()) / (3.0 * tile * tile);
  return out;
}

// Measured with the high-density frames reduced to the frames' size, all frames alike: means of
// 0.45 to 0.52 per channel and a worst 16-pixel tile of 5.7 (where a valve stem, its guide and the
// section hatching put many thin edges together, which the two rasterisations cover a little
// differently). Drawn half a picture pixel off, or a frame's turn apart, the means reach 3.2 to
// 3.6 and the worst tile 21 to 53; with line widths left in device pixels, 2.9 and 35. The limits
// sit two to three times above the measured figures and well below every fault's.
constexpr double kReducedMeanLimit = 1.5;
constexpr double kReducedWorstTileLimit = 12.0;
constexpr int kTilePixels = 16;
// The frames' pixels simply repeated would also reduce back exactly; the real drawing differs
// from them by means of 2.8 to 3.2 per channel.
constexpr double kRepeatedMeanLimit = 1.5;

TEST(Pictures, AtHighDensityAreTheSameDrawingSharper) {
  constexpr int kScale = kHighDensityFrameScale;
  for (int frame = 1; frame <= kFrameCount; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const RgbImage& large = frames(kScale)[frame - 1];
    const RgbImage& small = frames(1)[frame - 1];
    const Difference back = compare(reduced(large, kScale), reduced(small, 1), kTilePixels);
    for (double mean : back.mean) EXPECT_LT(mean, kReducedMeanLimit);
    EXPECT_LT(back.worst_tile, kReducedWorstTileLimit);
    const Difference repeated = compare(reduced(large, 1), enlarged(small, kScale), kTilePixels);
    for (double mean : repeated.mean) EXPECT_GT(mean, kRepeatedMeanLimit);
  }
}

}  // namespace
}  // namespace tolmarin::artwork
