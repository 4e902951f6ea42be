// Which decoded pixel layout matches an SDL pixel format byte for byte.
#pragma once

#include <SDL.h>

#include <optional>

#include "frames/jpeg_decoder.h"

namespace tolmarin {

// The layout whose bytes are exactly `format`'s pixels, if any: 32-bit, 8 bits a colour.
std::optional<PixelLayout> layout_for(const SDL_PixelFormat& format);

// An SDL format that reads pixels of `layout` as they are; its alpha byte is always 0xFF.
Uint32 sdl_format_for(PixelLayout layout);

// The pixel of grey `grey` in `format`, with every bit no colour uses set, as the decoder leaves
// the spare byte of a frame's pixels: then every pixel of a surface alike can be shown as it is
// by a window system that takes that byte for opacity (a browser's canvas does).
Uint32 opaque_grey(const SDL_PixelFormat& format, Uint8 grey);

}  // namespace tolmarin
