// Draws one frame of the illustration with Cairo into a packed RGB pixel buffer.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tools/render/model.h"

namespace tolmarin::artwork {

inline constexpr int kFrameWidthPx = kFrameWidthPixels;
inline constexpr int kFrameHeightPx = kFrameHeightPixels;

// The scales every frame is drawn at, in output pixels to one of the picture's pixels across.
inline constexpr std::array<int, 2> kFrameScales = {1, kHighDensityFrameScale};

// A frame's pixels: rows top to bottom, three bytes (red, green, blue) per pixel.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// First row, of a frame drawn at `scale`, below every cam's reach; from here down, a frame shows
// only parts that the cams move through the linkage, so they stand still while the rollers are on
// the base circles.
int first_row_below_cams(int scale);

// The frame's layers, for pictures composed from them (the icon): the cylinder head in section
// under all copies, and one copy of the mechanism in `pose`, both in picture coordinates.
void draw_head(cairo_t* cr);
void draw_copy(cairo_t* cr, const CopyPose& pose);

// Renders frame number `frame` (1..24) at `scale` times the frame's size in pixels: the same
// drawing, every length in it scaled alike.
// Scales between the drawn ones serve to measure how well the viewer resamples a drawn set; the
// picture is then round(512 scale) x round(384 scale).
RgbImage render_frame(int frame, double scale);

}  // namespace tolmarin::artwork
