// A plain RGB picture: what the window grabber returns and the frame matcher compares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolmarin::e2e {

struct RgbPixel {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  friend bool operator==(const RgbPixel&, const RgbPixel&) = default;
  int brightness() const { return r + g + b; }
};

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel, no padding

  static constexpr std::size_t kBytesPerPixel = 3;

  const std::uint8_t* row(int y) const {
    return rgb.data() +
           static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * kBytesPerPixel;
  }
  RgbPixel at(int x, int y) const {
    const std::uint8_t* p = row(y) + static_cast<std::size_t>(x) * kBytesPerPixel;
    return {p[0], p[1], p[2]};
  }
};

}  // namespace tolmarin::e2e
