// Encodes a frame as the baseline JFIF JPEG the viewer expects, with TurboJPEG.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/render/draw.h"

namespace tolmarin::artwork {

inline constexpr int kJpegQuality = 75;
inline constexpr int kJpegDensityDpi = 96;

// Baseline JPEG in a JFIF 1.01 wrapper: YCbCr 4:2:0, the standard tables scaled to quality 75,
// the standard Huffman tables, one interleaved scan, no restarts and no other segments.
// The same image always gives the same bytes, as long as none of TurboJPEG's own environment
// switches (TJ_OPTIMIZE, TJ_ARITHMETIC, TJ_RESTART, TJ_PROGRESSIVE) is set; the frame files'
// tests fail on a frame written with one.
std::vector<std::uint8_t> encode_jpeg(const RgbImage& image);

}  // namespace tolmarin::artwork
