// The window's icon, compiled in from the renderer's picture of it.
#pragma once

#include <cstdint>
#include <span>

#include "engine/illustration.h"

namespace tolmarin {

// Rows top to bottom, kWindowIconSizePixels pixels each, one 0xAARRGGBB word per pixel with
// colour not premultiplied by alpha.
std::span<const std::uint32_t> window_icon_argb();

}  // namespace tolmarin
