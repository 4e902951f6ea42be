// One row of the frame that tells all 24 frames apart, so that a one-row grab names the slot.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tests/support/frame_matcher.h"

namespace tolmarin::bench {

class FrameStrip {
 public:
  // Picks the visible row whose 24 versions differ most from one another.
  explicit FrameStrip(const e2e::FrameMatcher& frames);

  int row() const { return row_; }
  int width_pixels() const { return e2e::kVisibleFrameWidthPixels; }
  // The smallest mean difference per colour sample between two frames' rows.
  double separation() const { return separation_; }

  // The slot whose row `rgb` shows, trying `guess` first; nothing for a row no frame matches.
  std::optional<int> identify(const std::vector<std::uint8_t>& rgb, int guess) const;

 private:
  int row_ = 0;
  double separation_ = 0;
  double tolerance_ = 0;
  std::vector<std::vector<std::uint8_t>> rows_;  // per slot, RGB of the visible columns
};

}  // namespace tolmarin::bench
