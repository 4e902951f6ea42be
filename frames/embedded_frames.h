// The 24 frame pictures, compiled into the program as the JPEG files they were drawn to.
#pragma once

#include <cstdint>
#include <span>

namespace tolmarin {

// The JPEG bytes of frame `number`, 1..24. Throws InternalError for any other number.
std::span<const std::uint8_t> frame_jpeg(int number);

}  // namespace tolmarin
