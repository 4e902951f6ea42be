// Pointer units and border colours of the picture surface.
#include "surface/surface_geometry.h"

#include <gtest/gtest.h>

namespace tolmarin {
namespace {

TEST(ToUserUnits, MapsTheInteriorOntoItsScaleAndTheBorderBelowZero) {
  const struct {
    int px, py;
    float x, y;
  } cases[] = {
      {0, 0, -2.0f * 512 / 508, -2.0f * 384 / 764},  // outer border corner
      {1, 1, -1.0f * 512 / 508, -1.0f * 384 / 764},
      {2, 2, 0.0f, 0.0f},                                  // interior origin
      {509, 383, 507.0f * 512 / 508, 381.0f * 384 / 764},  // last visible interior pixel
      {510, 2, 512.0f, 0.0f},                              // right border starts at the scale's end
      {511, 383, 509.0f * 512 / 508, 381.0f * 384 / 764},
      {256, 384, 254.0f * 512 / 508, 192.0f},  // the window's bottom edge is half the scale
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

TEST(BorderGrey, LeavesTheFullInteriorVisibleInTheWindow) {
  for (int y = kBorderPixels; y < kClientHeightPixels; ++y) {
    for (int x = 0; x < kClientWidthPixels; ++x) {
      const bool in_interior = x >= kBorderPixels && x < kBorderPixels + kVisibleFrameColumns;
      ASSERT_EQ(border_grey(x, y).has_value(), !in_interior) << x << "," << y;
    }
  }
  EXPECT_EQ(kVisibleFrameColumns, 508);
  EXPECT_EQ(kVisibleFrameRows, 382);
}

}  // namespace
}  // namespace tolmarin
