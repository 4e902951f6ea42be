// Decodes a JPEG picture straight into the 32-bit pixel layout the display uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace tolmarin {

// Byte order of one pixel in memory. The fourth byte is always 0xFF, so it also serves as an
// opaque alpha channel.
enum class PixelLayout { kRgbx, kBgrx, kXrgb, kXbgr };

constexpr std::size_t kBytesPerPixel = 4;

struct Picture {
  int width = 0;
  int height = 0;
  PixelLayout layout = PixelLayout::kBgrx;
  std::vector<std::uint8_t> pixels;  // rows top to bottom, no padding

  std::size_t pitch_bytes() const { return static_cast<std::size_t>(width) * kBytesPerPixel; }
  const std::uint8_t* row(int y) const { return pixels.data() + pitch_bytes() * y; }
};

struct PictureSize {
  int width;
  int height;
};

// What the JPEG library had to say about a picture it could not decode.
class JpegError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Decodes a picture that must be exactly `expected` in size. Corrupt or truncated data, which
// libjpeg only warns about, is an error too. Throws JpegError.
Picture decode_jpeg(std::span<const std::uint8_t> jpeg, PixelLayout layout, PictureSize expected);

}  // namespace tolmarin
