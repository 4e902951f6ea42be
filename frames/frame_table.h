// The frame table (pic): the 24 decoded frames, slot i holding frame i + 1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/illustration.h"
#include "frames/jpeg_decoder.h"

namespace tolmarin {

// Decodes frame `number` (Image<number>); throws InternalError("frame N cannot be decoded: …").
Picture decode_frame(int number, std::span<const std::uint8_t> jpeg, PixelLayout layout);

class FrameTable {
 public:
  explicit FrameTable(PixelLayout layout) : layout_(layout) {}

  PixelLayout layout() const { return layout_; }

  // Fills `slot` from frame slot + 1. Each slot is filled once and never written again.
  void load(int slot);
  bool loaded(int slot) const;
  // Throws InternalError for a slot outside 0..23 or one not loaded yet.
  const Picture& at(int slot) const;

 private:
  PixelLayout layout_;
  std::array<std::optional<Picture>, kFrameCount> frames_;  // pic
};

}  // namespace tolmarin
