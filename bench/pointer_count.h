// The delay count a resting pointer sets and the frame period that count asks for, worked out
// here from the viewer's documented arithmetic rather than taken from its code.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>

namespace tolmarin::bench {

constexpr double kStartCount = 1000000;
constexpr std::int64_t kNanosecondsPerCountStep = 80;
constexpr long double kSpeedFactor = 70;
constexpr int kBorderPixels = 2;
// The surface's interior measures 512 x 384 units across 508 x 764 pixels.
constexpr double kUnitsAcross = 512;
constexpr double kPixelsAcross = 508;
constexpr double kUnitsDown = 384;
constexpr double kPixelsDown = 764;

struct WindowPixel {
  int x;
  int y;
};

// (x * 70) * y in single precision with the product rounded once, for a pointer on `p`.
inline float pointer_count(WindowPixel p) {
  const auto x = static_cast<float>((p.x - kBorderPixels) * kUnitsAcross / kPixelsAcross);
  const auto y = static_cast<float>((p.y - kBorderPixels) * kUnitsDown / kPixelsDown);
  const long double product = (static_cast<long double>(x) * kSpeedFactor) * y;
  return static_cast<float>(product);
}

// The wait a count asks for: floor(k) + 1 steps, none for a negative count.
inline std::chrono::nanoseconds count_wait(double count) {
  if (count < 0) return std::chrono::nanoseconds(0);
  const auto steps = static_cast<std::int64_t>(std::floor(count)) + 1;
  return std::chrono::nanoseconds(steps * kNanosecondsPerCountStep);
}

}  // namespace tolmarin::bench
