// The frame table: the 24 decoded frames, position 0 holding frame 1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/illustration.h"
#include "frames/embedded_frames.h"
#include "frames/jpeg_decoder.h"

namespace tolmarin {

// Decodes frame `number` (1..24) of a set drawn at `set_scale`; throws
// InternalError("frame N cannot be decoded: …").
Picture decode_frame(int number, std::span<const std::uint8_t> jpeg, PixelLayout layout,
                     int set_scale = 1);

// The frames for a display at `scale` (1 to 4): its own set where one is drawn for it, otherwise
// the high-density set, averaged down or interpolated up once. The high-density set is the better
// source below scale 2 too: averaging detail away keeps edges crisper than enlarging the
// standard set (tests/frames/frame_scaling_test.cpp measures both against the renderer).
FrameSet frame_set_for_scale(double scale);
PictureSize frame_size_for_scale(double scale);

class FrameTable {
 public:
  explicit FrameTable(PixelLayout layout, double scale = 1.0) : layout_(layout), scale_(scale) {}

  PixelLayout layout() const { return layout_; }
  double scale() const { return scale_; }

  // Decodes the frame at `position`, once; the table never changes it again.
  void load(int position);
  bool loaded(int position) const;
  // Makes the frames for a display at `scale` instead: those loaded so far are loaded afresh for
  // it, the rest load for it as before.
  void rescale(double scale);
  // Throws InternalError for a position outside 0..23 or one not loaded yet.
  const Picture& at(int position) const;

 private:
  PixelLayout layout_;
  double scale_;
  std::array<std::optional<Picture>, kFrameCount> frames_;
};

}  // namespace tolmarin
