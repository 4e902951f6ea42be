// Draws one frame of the illustration with Cairo into a packed RGB pixel buffer.
#pragma once

#include <cstdint>
#include <vector>

namespace tolmarin::artwork {

inline constexpr int kFrameWidthPx = 512;
inline constexpr int kFrameHeightPx = 384;

// A frame's pixels: rows top to bottom, three bytes (red, green, blue) per pixel.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// First picture row below every cam's reach; from here down, a frame shows only parts that the
// cams move through the linkage, so they stand still while the rollers are on the base circles.
int first_row_below_cams();

// Renders the frame of holder number `frame` (1..24).
RgbImage render_frame(int frame);

}  // namespace tolmarin::artwork
