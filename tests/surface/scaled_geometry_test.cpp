// The surface at display scales: the scale a desktop setting gives, the sizes it makes, and
// pointer positions that mean the same at every scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "controls/controls.h"
#include "surface/surface_geometry.h"

namespace tolmarin {
namespace {

TEST(ScaleForDotsPerInch, RoundsToTheNearestQuarterWithinOneToFour) {
  const struct {
    double dots_per_inch;
    double scale;
  } cases[] = {
      {96, 1.0},
      {192, 2.0},
      {144, 1.5},
      {120, 1.25},
      {168, 1.75},
      {288, 3.0},
      {110, 1.25},  // 1.146 is nearer 1.25 than 1
      {100, 1.0},
      {72, 1.0},
      {0, 1.0},
      {-192, 1.0},
      {384, 4.0},
      {960, 4.0},
      {std::numeric_limits<double>::quiet_NaN(), 1.0},
      {std::numeric_limits<double>::infinity(), 1.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scale_for_dots_per_inch(c.dots_per_inch), c.scale) << c.dots_per_inch;
  }
}

TEST(SurfaceGeometry, ClientAndBorderScaleWithTheWindow) {
  const struct {
    double scale;
    int client_width, client_height, border, visible_columns, visible_rows;
  } cases[] = {
      {1.0, 512, 384, 2, 508, 382},  {2.0, 1024, 768, 4, 1016, 764},   {1.5, 768, 576, 3, 762, 573},
      {1.25, 640, 480, 3, 634, 477}, {4.0, 2048, 1536, 8, 2032, 1528},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    const SurfaceGeometry g(c.scale);
    EXPECT_EQ(g.client_width(), c.client_width);
    EXPECT_EQ(g.client_height(), c.client_height);
    EXPECT_EQ(g.border(), c.border);
    EXPECT_EQ(g.visible_frame_columns(), c.visible_columns);
    EXPECT_EQ(g.visible_frame_rows(), c.visible_rows);
  }
}

// At scale 2 each ring is two pixels, and the light sides still own the corners they share.
TEST(SurfaceGeometry, BorderRingsThickenWithTheScale) {
  const SurfaceGeometry g(2.0);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): only aggregate rows, each sets x, y
  const struct {
    int x, y;
    std::optional<std::uint8_t> grey;
  } cases[] = {
      {0, 0, kOuterShadowGrey},   {1, 1, kOuterShadowGrey},    {2, 2, kInnerShadowGrey},
      {3, 3, kInnerShadowGrey},   {4, 4, std::nullopt},        {1023, 0, kOuterLightGrey},
      {1022, 0, kOuterLightGrey}, {1021, 0, kOuterShadowGrey}, {1021, 2, kInnerLightGrey},
      {1020, 3, kInnerLightGrey}, {1019, 3, kInnerShadowGrey}, {1019, 4, std::nullopt},
      {500, 767, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(g.border_grey(c.x, c.y), c.grey) << c.x << "," << c.y;
}

// The same place on the picture, in logical units, sets the same speed at scale 1 and 2.
TEST(SurfaceGeometry, PointerAtALogicalPositionSetsTheSameSpeedAtScaleTwo) {
  const struct {
    int x, y;
  } logical[] = {{2, 2}, {3, 3}, {62, 61}, {100, 100}, {256, 192}, {399, 180}, {509, 383}};
  const SurfaceGeometry one(1.0);
  const SurfaceGeometry two(2.0);
  for (const auto& p : logical) {
    SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
    const UserPoint at_one = one.to_user_units(p.x, p.y);
    const UserPoint at_two = two.to_user_units(2 * p.x, 2 * p.y);
    EXPECT_EQ(at_two.x, at_one.x);
    EXPECT_EQ(at_two.y, at_one.y);
    EXPECT_EQ(speed_count(at_two.x, at_two.y), speed_count(at_one.x, at_one.y));
  }
}

// Painting the strips in order must give every pixel the grey border_grey says, and leave the
// interior alone, at every kind of scale: odd borders, thin outer rings, the largest.
TEST(SurfaceGeometry, BorderStripsPaintExactlyTheBorder) {
  constexpr std::uint8_t kUnpainted = 1;
  for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.25, 4.0}) {
    SCOPED_TRACE(scale);
    const SurfaceGeometry g(scale);
    const int width = g.surface_width();
    const int height = g.surface_height();
    std::vector<std::uint8_t> painted(static_cast<std::size_t>(width) * height, kUnpainted);
    for (const BorderStrip& strip : g.border_strips()) {
      for (int y = strip.y; y < strip.y + strip.height; ++y) {
        for (int x = strip.x; x < strip.x + strip.width; ++x) {
          ASSERT_TRUE(x >= 0 && y >= 0 && x < width && y < height) << x << "," << y;
          painted[static_cast<std::size_t>(y) * width + x] = strip.grey;
        }
      }
    }
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint8_t expected = g.border_grey(x, y).value_or(kUnpainted);
        if (painted[static_cast<std::size_t>(y) * width + x] != expected && ++wrong <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace tolmarin
