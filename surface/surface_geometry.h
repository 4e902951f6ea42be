// Geometry of the window and its picture surface: border colours and pointer units. No SDL here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "engine/illustration.h"

namespace tolmarin {

// The window's client area is exactly one frame.
constexpr int kClientWidthPixels = kFrameWidthPixels;
constexpr int kClientHeightPixels = kFrameHeightPixels;

// The surface spans the client's width and runs as far again below its bottom edge.
constexpr int kSurfaceWidthPixels = 512;
constexpr int kSurfaceHeightPixels = 768;
constexpr int kBorderPixels = 2;
constexpr int kInteriorWidthPixels = kSurfaceWidthPixels - 2 * kBorderPixels;
constexpr int kInteriorHeightPixels = kSurfaceHeightPixels - 2 * kBorderPixels;

// The user coordinate system measures the interior in these units.
constexpr double kScaleWidthUnits = 512;
constexpr double kScaleHeightUnits = 384;

// A sunken edge: the shadow on the left and top, the light on the right and bottom.
constexpr std::uint8_t kOuterShadowGrey = 128;
constexpr std::uint8_t kInnerShadowGrey = 64;
constexpr std::uint8_t kInnerLightGrey = 192;
constexpr std::uint8_t kOuterLightGrey = 255;

// What shows through the interior before the first frame is put there.
constexpr std::uint8_t kBackgroundGrey = 192;

struct UserPoint {
  float x;
  float y;
};

// A client pixel in the surface's user units, negative over the left and top border strips.
constexpr UserPoint to_user_units(int px, int py) {
  return {static_cast<float>((px - kBorderPixels) * kScaleWidthUnits / kInteriorWidthPixels),
          static_cast<float>((py - kBorderPixels) * kScaleHeightUnits / kInteriorHeightPixels)};
}

// The grey of surface pixel (x, y) if it lies on the border. The right and bottom sides of each
// ring are drawn last, so they own the two corners they share with the left and top sides.
constexpr std::optional<std::uint8_t> border_grey(int x, int y) {
  const int right = kSurfaceWidthPixels - 1 - x;
  const int bottom = kSurfaceHeightPixels - 1 - y;
  const int ring = std::min({x, y, right, bottom});
  if (ring < 0 || ring >= kBorderPixels) return std::nullopt;
  const bool light_side = right == ring || bottom == ring;
  if (ring == 0) return light_side ? kOuterLightGrey : kOuterShadowGrey;
  return light_side ? kInnerLightGrey : kInnerShadowGrey;
}

// How much of a frame shows: the interior clips it on the right, the window at the bottom.
constexpr int kVisibleFrameColumns = kInteriorWidthPixels;
constexpr int kVisibleFrameRows = kClientHeightPixels - kBorderPixels;

}  // namespace tolmarin
