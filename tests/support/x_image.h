// Screen pixels as RGB bytes, whatever visual the X server grabbed them in.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace tolmarin::e2e {

// Row `y` of `image` as R, G, B bytes into `rgb`, which has room for image.width pixels.
void copy_rgb_row(const XImage& image, int y, std::uint8_t* rgb);

}  // namespace tolmarin::e2e
