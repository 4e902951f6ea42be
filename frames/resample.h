// Resizing a decoded frame once, for a display scale the drawn sets do not match.
#pragma once

#include "frames/jpeg_decoder.h"

namespace tolmarin {

// `source` at `width` x `height`, in the same layout. Each axis is averaged by area where it
// shrinks, so every source pixel counts by how much of a target pixel it covers, and
// interpolated bilinearly where it grows. All four bytes of a pixel are treated alike, so the
// always-0xFF fourth byte stays 0xFF.
Picture resample(const Picture& source, int width, int height);

}  // namespace tolmarin
