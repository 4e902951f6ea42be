// The 24 frame pictures, compiled into the program as the JPEG files they were drawn to, in both
// sets the renderer draws.
#pragma once

#include <cstdint>
#include <span>

#include "engine/illustration.h"

namespace tolmarin {

enum class FrameSet {
  kStandard,     // 512 x 384: one picture pixel to a pixel of a display at scale 1
  kHighDensity,  // twice that across and down, for displays at scale 2
};

constexpr int frame_set_scale(FrameSet set) {
  return set == FrameSet::kHighDensity ? kHighDensityFrameScale : 1;
}

// The JPEG bytes of frame `number`, 1..24, in `set`. Throws InternalError for any other number.
std::span<const std::uint8_t> frame_jpeg(int number, FrameSet set);

}  // namespace tolmarin
