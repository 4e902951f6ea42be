// Resizing a frame: area averaging down, bilinear up, nothing lost at the edges.
#include "frames/resample.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tolmarin {
namespace {

// Channel c of pixel (x, y) set by `value`, the fourth byte opaque.
template <typename Value>
Picture picture(int width, int height, Value value) {
  Picture p{width, height, PixelLayout::kRgbx, {}};
  p.pixels.resize(p.pitch_bytes() * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* px = p.pixels.data() + p.pitch_bytes() * y + kBytesPerPixel * x;
      for (int c = 0; c < 3; ++c) px[c] = value(x, y, c);
      px[3] = 0xFF;
    }
  }
  return p;
}

std::uint8_t at(const Picture& p, int x, int y, int c) {
  return p.pixels[p.pitch_bytes() * y + kBytesPerPixel * x + c];
}

TEST(Resample, HalvingAveragesEachTwoByTwoBlock) {
  const Picture source = picture(
      4, 2, [](int x, int y, int c) { return static_cast<std::uint8_t>(10 * x + 50 * y + c); });
  const Picture half = resample(source, 2, 1);
  ASSERT_EQ(half.width, 2);
  ASSERT_EQ(half.height, 1);
  for (int x = 0; x < 2; ++x) {
    for (int c = 0; c < 3; ++c) {
      const int sum = at(source, 2 * x, 0, c) + at(source, 2 * x + 1, 0, c) +
                      at(source, 2 * x, 1, c) + at(source, 2 * x + 1, 1, c);
      EXPECT_EQ(at(half, x, 0, c), (sum + 2) / 4) << x << "," << c;
    }
  }
}

// Weights that do not sum to one show as a flat picture that is no longer flat, or a fourth byte
// that is no longer opaque, most of all at the edges and at ratios that are not whole.
TEST(Resample, FlatPictureStaysFlatAndOpaqueAtEverySize) {
  const struct {
    int width, height;
  } sizes[] = {{768, 576}, {640, 480}, {896, 672}, {2560, 1920}, {1024, 768}, {3, 2}};
  const Picture flat = picture(1024, 768, [](int, int, int c) {
    return static_cast<std::uint8_t>(c == 0 ? 200 : c == 1 ? 17 : 255);
  });
  for (const auto& size : sizes) {
    SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
    const Picture resized = resample(flat, size.width, size.height);
    ASSERT_EQ(resized.pixels.size(), resized.pitch_bytes() * size.height);
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        for (int c = 0; c < 4; ++c)
          ASSERT_EQ(at(resized, x, y, c), at(flat, 0, 0, c)) << x << "," << y;
      }
    }
  }
}

// Enlarging by half again: a pixel between two source centres takes from both, by distance.
TEST(Resample, EnlargingInterpolatesBetweenNeighbours) {
  const Picture ramp =
      picture(2, 1, [](int x, int, int) { return static_cast<std::uint8_t>(x == 0 ? 0 : 240); });
  const Picture wide = resample(ramp, 4, 1);
  // Target centres at 0.5, 1.5, 2.5, 3.5 of 4 map to source -0.25, 0.25, 0.75, 1.25.
  const int expected[] = {0, 60, 180, 240};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(at(wide, x, 0, 0), expected[x]) << x;
}

}  // namespace
}  // namespace tolmarin
