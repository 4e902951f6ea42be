// Tells which of the 24 frames a grab of the viewer's window shows, and how closely.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "engine/illustration.h"
#include "tests/support/expected_window.h"
#include "tests/support/rgb_image.h"

namespace tolmarin::e2e {

struct FrameMatch {
  int slot = -1;
  // Mean absolute difference per colour sample over the visible part, 0 for identical pixels.
  double distance = 0;
};

class FrameMatcher {
 public:
  // Decodes frame01.jpg ... frame24.jpg from `assets_dir`; slot i is frame i + 1.
  // Throws std::runtime_error.
  static FrameMatcher from_assets(const std::filesystem::path& assets_dir);

  explicit FrameMatcher(std::vector<RgbImage> frames);

  const RgbImage& frame(int slot) const { return frames_.at(static_cast<std::size_t>(slot)); }

  // The nearest frame to what `window` (a grab of the whole client area) shows. Trying the
  // likeliest slot first (`first_guess`) lets the search drop every other frame early.
  FrameMatch match(const RgbImage& window, int first_guess = 0) const;

 private:
  std::vector<RgbImage> frames_;
};

}  // namespace tolmarin::e2e
