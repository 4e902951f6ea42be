// The common 32-bit little-endian visual is copied byte by byte; any other goes through the
// colour masks, which is many times slower.
#include "tests/support/x_image.h"

#include <X11/Xutil.h>

#include <cstddef>

#include "tests/support/rgb_image.h"

namespace tolmarin::e2e {
namespace {

// Keeps each extracted channel to its low 8 bits, so a mask wider than 8 bits yields only the
// lowest byte of its field.
constexpr unsigned long kByteMask = 0xff;
constexpr int kPlainBytesPerPixel = 4;

// Bit position of the lowest set bit of a colour mask.
constexpr int mask_shift(unsigned long mask) {
  // Counts trailing zero bits; for example 0xff00 gives 8, and a zero mask gives 0 because the
  // loop guard stops it from shifting forever.
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

void copy_rgb_row(const XImage& image, int y, std::uint8_t* rgb) {
  // In this layout each pixel sits in memory as blue, green, red, then an unused byte: the pixel
  // 0x00112233 is stored as 33 22 11 00, so red is byte 2.
  const bool plain_bgrx = image.bits_per_pixel == 32 && image.byte_order == LSBFirst &&
                          image.red_mask == 0xff0000 && image.green_mask == 0xff00 &&
                          image.blue_mask == 0xff;
  if (plain_bgrx) {
    // Rows start bytes_per_line apart, which may exceed width times 4 when the server pads rows.
    const auto* src = reinterpret_cast<const std::uint8_t*>(image.data) +
                      static_cast<std::size_t>(y) * static_cast<std::size_t>(image.bytes_per_line);
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* bgrx = src + kPlainBytesPerPixel * static_cast<std::size_t>(x);
      std::uint8_t* dst = rgb + RgbImage::kBytesPerPixel * static_cast<std::size_t>(x);
      dst[0] = bgrx[2];
      dst[1] = bgrx[1];
      dst[2] = bgrx[0];
    }
    return;
  }
  const int red_shift = mask_shift(image.red_mask);
  const int green_shift = mask_shift(image.green_mask);
  const int blue_shift = mask_shift(image.blue_mask);
  for (int x = 0; x < image.width; ++x) {
    // XGetPixel takes a non-const pointer; this per-pixel call is the slow path.
    const unsigned long pixel = XGetPixel(const_cast<XImage*>(&image), x, y);
    std::uint8_t* dst = rgb + RgbImage::kBytesPerPixel * static_cast<std::size_t>(x);
    // Channels are not rescaled: a 5-bit red mask 0xf800 shifts by 11 and yields 0 to 31 as it
    // stands.
    dst[0] = static_cast<std::uint8_t>((pixel & image.red_mask) >> red_shift & kByteMask);
    dst[1] = static_cast<std::uint8_t>((pixel & image.green_mask) >> green_shift & kByteMask);
    dst[2] = static_cast<std::uint8_t>((pixel & image.blue_mask) >> blue_shift & kByteMask);
  }
}

}  // namespace tolmarin::e2e
