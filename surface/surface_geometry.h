// Geometry of the window and its picture surface at a display scale: sizes, border colours and
// pointer units. No SDL here.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/illustration.h"

namespace tolmarin {

// Measures in logical units: one unit is one pixel at scale 1.
// The window's client area is exactly one frame.
constexpr int kClientWidthPixels = kFrameWidthPixels;
constexpr int kClientHeightPixels = kFrameHeightPixels;

// The surface spans the client's width and runs as far again below its bottom edge, out of sight.
// Its 384 user units of height span all of it, so a pointer's height in units is about half its
// pixel row: moving down the window's whole height covers 190 units, and the slowest speed the
// pointer sets, at the far corner, is about 0.55 s a frame rather than twice that.
constexpr int kSurfaceWidthPixels = 512;
constexpr int kSurfaceHeightPixels = 768;
constexpr int kBorderPixels = 2;

// The user coordinate system measures the interior in these units, at every scale.
constexpr double kScaleWidthUnits = 512;
constexpr double kScaleHeightUnits = 384;

// A sunken edge: the shadow on the left and top, the light on the right and bottom.
constexpr std::uint8_t kOuterShadowGrey = 128;
constexpr std::uint8_t kInnerShadowGrey = 64;
constexpr std::uint8_t kInnerLightGrey = 192;
constexpr std::uint8_t kOuterLightGrey = 255;

// What shows through the interior before the first frame is put there.
constexpr std::uint8_t kBackgroundGrey = 192;

// The scales a display can ask for: quarters from 1 to 4, as desktops offer them.
constexpr double kSmallestScale = 1.0;
constexpr double kLargestScale = 4.0;
constexpr double kScaleStepsPerUnit = 4.0;
// Dots per inch at scale 1, as X resources and Windows count them.
constexpr double kDotsPerInchAtScaleOne = 96.0;

// The scale for a display of `dots_per_inch`: rounded to the nearest quarter and clamped to 1..4.
// Anything not a positive number gives 1.
inline double scale_for_dots_per_inch(double dots_per_inch) {
  if (!(dots_per_inch > 0) || !std::isfinite(dots_per_inch)) return kSmallestScale;
  const double quarters = std::round(dots_per_inch / kDotsPerInchAtScaleOne * kScaleStepsPerUnit);
  return std::clamp(quarters / kScaleStepsPerUnit, kSmallestScale, kLargestScale);
}

struct UserPoint {
  float x;
  float y;
};

// A rectangle of the border in one grey.
struct BorderStrip {
  int x;
  int y;
  int width;
  int height;
  std::uint8_t grey;
};

// Every measure of the window and its surface in device pixels at one scale: each rounded from its
// logical size on its own, so that the window is round(512 s) x round(384 s) whatever the border
// comes to.
class SurfaceGeometry {
 public:
  explicit SurfaceGeometry(double scale)
      : scale_(scale),
        client_width_(scaled(kClientWidthPixels)),
        client_height_(scaled(kClientHeightPixels)),
        surface_width_(scaled(kSurfaceWidthPixels)),
        surface_height_(scaled(kSurfaceHeightPixels)),
        border_(scaled(kBorderPixels)),
        // The outer ring is the thinner one when the border comes to an odd number of pixels.
        outer_ring_(border_ / 2) {}

  double scale() const { return scale_; }
  int client_width() const { return client_width_; }
  int client_height() const { return client_height_; }
  int border() const { return border_; }
  int surface_width() const { return surface_width_; }
  int surface_height() const { return surface_height_; }

  // How much of a frame shows: the interior clips it on the right, the window at the bottom.
  int visible_frame_columns() const { return surface_width_ - 2 * border_; }
  int visible_frame_rows() const { return client_height_ - border_; }

  // A client pixel in the surface's user units, negative over the left and top border strips.
  UserPoint to_user_units(int px, int py) const {
    return {
        static_cast<float>((px - border_) * kScaleWidthUnits / visible_frame_columns()),
        static_cast<float>((py - border_) * kScaleHeightUnits / (surface_height_ - 2 * border_))};
  }

  // The grey of surface pixel (x, y) if it lies on the border. The right and bottom sides of each
  // ring are drawn last, so they own the corners they share with the left and top sides.
  std::optional<std::uint8_t> border_grey(int x, int y) const {
    const int right = surface_width_ - 1 - x;
    const int bottom = surface_height_ - 1 - y;
    const int depth = std::min({x, y, right, bottom});
    if (depth < 0 || depth >= border_) return std::nullopt;
    const bool outer = depth < outer_ring_;
    const int light_depth = std::min(right, bottom);
    const bool light_side = light_depth < border_ && (light_depth < outer_ring_) == outer;
    if (outer) return light_side ? kOuterLightGrey : kOuterShadowGrey;
    return light_side ? kInnerLightGrey : kInnerShadowGrey;
  }

  // The same border as strips painted in order, each over the ones before: each ring from the
  // outer one in, its shadow sides first, so that its light sides own the shared corners.
  std::array<BorderStrip, 8> border_strips() const {
    const int depths[] = {0, outer_ring_, border_};
    const std::uint8_t shadows[] = {kOuterShadowGrey, kInnerShadowGrey};
    const std::uint8_t lights[] = {kOuterLightGrey, kInnerLightGrey};
    std::array<BorderStrip, 8> strips{};
    for (std::size_t ring = 0; ring < 2; ++ring) {
      const int in = depths[ring];
      const int out = depths[ring + 1];
      const int thickness = out - in;
      const int width = surface_width_ - 2 * in;
      const int height = surface_height_ - 2 * in;
      strips[4 * ring] = {in, in, width, thickness, shadows[ring]};
      strips[4 * ring + 1] = {in, in, thickness, height, shadows[ring]};
      strips[4 * ring + 2] = {surface_width_ - out, in, thickness, height, lights[ring]};
      strips[4 * ring + 3] = {in, surface_height_ - out, width, thickness, lights[ring]};
    }
    return strips;
  }

 private:
  int scaled(int logical) const { return static_cast<int>(std::lround(logical * scale_)); }

  double scale_;
  int client_width_;
  int client_height_;
  int surface_width_;
  int surface_height_;
  int border_;
  int outer_ring_;
};

// The geometry at scale 1, where logical units are pixels.
inline UserPoint to_user_units(int px, int py) {
  return SurfaceGeometry(1.0).to_user_units(px, py);
}
inline std::optional<std::uint8_t> border_grey(int x, int y) {
  return SurfaceGeometry(1.0).border_grey(x, y);
}
constexpr int kVisibleFrameColumns = kSurfaceWidthPixels - 2 * kBorderPixels;
constexpr int kVisibleFrameRows = kClientHeightPixels - kBorderPixels;

}  // namespace tolmarin
