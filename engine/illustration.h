// Facts about the illustration that the viewer, its tools, its tests and its benchmark share.
#pragma once

#include <string>

// kCaption, the window's caption, which the page shows too; written by CMake.
#include "engine/caption.h"

namespace tolmarin {

constexpr int kFrameCount = 24;
constexpr int kFrameWidthPixels = 512;
constexpr int kFrameHeightPixels = 384;

// The frames are drawn again at twice the size, for screens with two device pixels to a point: the
// same picture, sharper, under the same file names in this subfolder of the assets folder.
constexpr int kHighDensityFrameScale = 2;
constexpr const char* kHighDensityFramesFolder = "2x";

// The file of frame `number` (1..24) in the assets folder: frame01.jpg ... frame24.jpg.
inline std::string frame_file_name(int number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return "frame" + digits + ".jpg";
}

// The window's icon as the renderer writes it into the assets' icon folder: rows top to bottom,
// four bytes a pixel (alpha, red, green, blue), colour not premultiplied by alpha.
constexpr int kWindowIconSizePixels = 64;
constexpr const char* kWindowIconFileName = "64x64.argb";

// A cyclic frame position; right for negative steps, unlike the bare % operator.
constexpr int wrap_position(int position) {
  const int remainder = position % kFrameCount;
  return remainder < 0 ? remainder + kFrameCount : remainder;
}

}  // namespace tolmarin
