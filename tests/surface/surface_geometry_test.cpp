// Pointer units and border colours of the picture surface.
#include "surface/surface_geometry.h"

#include <gtest/gtest.h>

namespace tolmarin {
namespace {

// The surface's interior, 512 x 768 less a border of 2 all round, measured as 512 x 384 units:
// known from the picture as drawn, not taken from the constants under test.
constexpr int kExpectedInteriorWidthPixels = 508;
constexpr int kExpectedInteriorHeightPixels = 764;
constexpr int kExpectedScaleWidthUnits = 512;
constexpr int kExpectedScaleHeightUnits = 384;

constexpr float kUnitsPerColumn =
    static_cast<float>(kExpectedScaleWidthUnits) / kExpectedInteriorWidthPixels;
constexpr float kUnitsPerRow =
    static_cast<float>(kExpectedScaleHeightUnits) / kExpectedInteriorHeightPixels;

TEST(ToUserUnits, MapsTheInteriorOntoItsScaleAndTheBorderBelowZero) {
  const struct {
    int px, py;
    float x, y;
  } cases[] = {
      {0, 0, -2 * kUnitsPerColumn, -2 * kUnitsPerRow},  // outer border corner
      {1, 1, -1 * kUnitsPerColumn, -1 * kUnitsPerRow},
      {2, 2, 0.0f, 0.0f},                                     // interior origin
      {509, 383, 507 * kUnitsPerColumn, 381 * kUnitsPerRow},  // last visible interior pixel
      // The right border starts at the scale's end.
      {510, 2, kExpectedScaleWidthUnits, 0.0f},
      {511, 383, 509 * kUnitsPerColumn, 381 * kUnitsPerRow},
      // The window's bottom edge is half the scale.
      {256, 384, 254 * kUnitsPerColumn, kExpectedScaleHeightUnits / 2.0f},
  };
  for (const auto& c : cases) {
    const UserPoint p = to_user_units(c.px, c.py);
    EXPECT_FLOAT_EQ(p.x, c.x) << c.px << "," << c.py;
    EXPECT_FLOAT_EQ(p.y, c.y) << c.px << "," << c.py;
  }
  EXPECT_LT(to_user_units(0, 0).x, 0.0f);
  EXPECT_LT(to_user_units(0, 0).y, 0.0f);
  EXPECT_GT(to_user_units(509, 383).x, to_user_units(508, 383).x);
}

TEST(BorderGrey, IsASunkenEdgeTwoPixelsWide) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): only aggregate rows, each sets x, y
  const struct {
    int x, y;
    std::optional<std::uint8_t> grey;
  } cases[] = {
      {0, 0, kOuterShadowGrey},    {1, 1, kInnerShadowGrey},    {0, 383, kOuterShadowGrey},
      {1, 383, kInnerShadowGrey},  {509, 1, kInnerShadowGrey},  {510, 0, kOuterShadowGrey},
      {511, 0, kOuterLightGrey},   {510, 1, kInnerLightGrey},   {510, 383, kInnerLightGrey},
      {511, 383, kOuterLightGrey}, {2, 2, std::nullopt},        {509, 383, std::nullopt},
      {2, 765, std::nullopt},      {0, 767, kOuterLightGrey},   {1, 766, kInnerLightGrey},
      {300, 767, kOuterLightGrey}, {300, 766, kInnerLightGrey}, {-1, 0, std::nullopt},
      {512, 0, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(border_grey(c.x, c.y), c.grey) << c.x << "," << c.y;
}

// The part of a frame the window shows: the interior's width, and the window's height below the
// top border.
constexpr int kExpectedVisibleFrameColumns = 508;
constexpr int kExpectedVisibleFrameRows = 382;

TEST(BorderGrey, LeavesTheFullInteriorVisibleInTheWindow) {
  for (int y = kBorderPixels; y < kClientHeightPixels; ++y) {
    for (int x = 0; x < kClientWidthPixels; ++x) {
      const bool in_interior = x >= kBorderPixels && x < kBorderPixels + kVisibleFrameColumns;
      ASSERT_EQ(border_grey(x, y).has_value(), !in_interior) << x << "," << y;
    }
  }
  // The program's own figures, against the ones the picture was drawn to.
  EXPECT_EQ(kVisibleFrameColumns, kExpectedVisibleFrameColumns);
  EXPECT_EQ(kVisibleFrameRows, kExpectedVisibleFrameRows);
}

}  // namespace
}  // namespace tolmarin
