// The frame table: the 24 decoded frames, position 0 holding frame 1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/illustration.h"
#include "frames/jpeg_decoder.h"

namespace tolmarin {

// Decodes frame `number` (1..24); throws InternalError("frame N cannot be decoded: …").
Picture decode_frame(int number, std::span<const std::uint8_t> jpeg, PixelLayout layout);

class FrameTable {
 public:
  explicit FrameTable(PixelLayout layout) : layout_(layout) {}

  PixelLayout layout() const { return layout_; }

  // Decodes the frame at `position`, once; the table never changes it again.
  void load(int position);
  bool loaded(int position) const;
  // Throws InternalError for a position outside 0..23 or one not loaded yet.
  const Picture& at(int position) const;

 private:
  PixelLayout layout_;
  std::array<std::optional<Picture>, kFrameCount> frames_;
};

}  // namespace tolmarin
