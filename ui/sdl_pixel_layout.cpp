// Matching SDL pixel formats to decoded pixel layouts.
#include "ui/sdl_pixel_layout.h"

namespace tolmarin {
namespace {

// Where in memory the 8-bit channel at `shift` of a native 32-bit pixel lies.
int byte_index(Uint8 shift) {
  const int index = shift / 8;
  return SDL_BYTEORDER == SDL_LIL_ENDIAN ? index : 3 - index;
}

}  // namespace

std::optional<PixelLayout> layout_for(const SDL_PixelFormat& format) {
  if (format.BytesPerPixel != 4 || format.Rloss != 0 || format.Gloss != 0 || format.Bloss != 0) {
    return std::nullopt;
  }
  const int r = byte_index(format.Rshift);
  const int g = byte_index(format.Gshift);
  const int b = byte_index(format.Bshift);
  if (r == 0 && g == 1 && b == 2) return PixelLayout::kRgbx;
  if (b == 0 && g == 1 && r == 2) return PixelLayout::kBgrx;
  if (r == 1 && g == 2 && b == 3) return PixelLayout::kXrgb;
  if (b == 1 && g == 2 && r == 3) return PixelLayout::kXbgr;
  return std::nullopt;
}

Uint32 sdl_format_for(PixelLayout layout) {
  // The ...32 names give the byte order in memory whatever the machine.
  switch (layout) {
    case PixelLayout::kRgbx:
      return SDL_PIXELFORMAT_RGBA32;
    case PixelLayout::kBgrx:
      return SDL_PIXELFORMAT_BGRA32;
    case PixelLayout::kXrgb:
      return SDL_PIXELFORMAT_ARGB32;
    case PixelLayout::kXbgr:
      return SDL_PIXELFORMAT_ABGR32;
  }
  return SDL_PIXELFORMAT_BGRA32;
}

Uint32 opaque_grey(const SDL_PixelFormat& format, Uint8 grey) {
  const Uint32 colour_bits = format.Rmask | format.Gmask | format.Bmask;
  const Uint32 spare_bits = format.BitsPerPixel == 32 ? ~colour_bits : 0;
  return SDL_MapRGB(&format, grey, grey, grey) | spare_bits;
}

}  // namespace tolmarin
