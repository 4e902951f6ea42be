// Facts about the illustration that the viewer, its tools, its tests and its benchmark share.
#pragma once

#include <cstdio>
#include <string>

namespace tolmarin {

constexpr int kFrameCount = 24;
constexpr int kFrameWidthPixels = 512;
constexpr int kFrameHeightPixels = 384;

// The frames are drawn again at twice the size, for screens with two device pixels to a point: the
// same picture, sharper, under the same file names in this subfolder of the assets folder.
constexpr int kHighDensityFrameScale = 2;
constexpr const char* kHighDensityFramesFolder = "2x";

constexpr const char* kCaption = "Tolmarin            SpaceBar + - / * mouse           ESC to Quit";

// The file of frame `number` (1..24) in the assets folder: frame01.jpg ... frame24.jpg.
inline std::string frame_file_name(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "frame%02d.jpg", number);
  return name;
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
