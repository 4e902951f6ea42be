// Filling and reading the frame table.
#include "frames/frame_table.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/internal_error.h"
#include "frames/embedded_frames.h"
#include "frames/resample.h"

namespace tolmarin {
namespace {

// Every table access checks through here first, so `frames_` is indexed only with a position in
// 0..kFrameCount-1. A negative or too-large position throws InternalError rather than reaching the
// array.
void check_position(int position) {
  if (position < 0 || position >= kFrameCount) {
    throw InternalError("frame position " + std::to_string(position) + " is outside 0.." +
                        std::to_string(kFrameCount - 1));
  }
}

}  // namespace

// The expected size is the frame size times `set_scale`, so a high-density JPEG (set scale 2) must
// decode to exactly twice the frame's width and height. A JpegError is rethrown as InternalError
// carrying the 1-based frame number.
Picture decode_frame(int number, std::span<const std::uint8_t> jpeg, PixelLayout layout,
                     int set_scale) {
  try {
    return decode_jpeg(jpeg, layout,
                       {kFrameWidthPixels * set_scale, kFrameHeightPixels * set_scale});
  } catch (const JpegError& e) {
    throw InternalError("frame " + std::to_string(number) + " cannot be decoded: " + e.what());
  }
}

// Only exactly 1.0 picks the standard set. Every other scale, such as 1.25, 2 or 3, uses the
// high-density set.
FrameSet frame_set_for_scale(double scale) {
  return scale == 1.0 ? FrameSet::kStandard : FrameSet::kHighDensity;
}

// Each axis is rounded on its own. At scale 1.25 a 512 x 384 frame becomes 640 x 480; at 1.75 it
// becomes 896 x 672.
PictureSize frame_size_for_scale(double scale) {
  return {static_cast<int>(std::lround(kFrameWidthPixels * scale)),
          static_cast<int>(std::lround(kFrameHeightPixels * scale))};
}

// A second load of the same position throws instead of replacing the picture. At scale 1.5 the
// high-density set decodes at twice the frame size and is resampled down to the rounded size. At
// scale 2 the decoded size already matches, so nothing is resampled.
void FrameTable::load(int position) {
  check_position(position);
  if (frames_[position]) {
    throw InternalError("frame " + std::to_string(position + 1) + " loaded twice");
  }
  const int number = position + 1;
  const FrameSet set = frame_set_for_scale(scale_);
  Picture drawn = decode_frame(number, frame_jpeg(number, set), layout_, frame_set_scale(set));
  const PictureSize size = frame_size_for_scale(scale_);
  if (drawn.width != size.width || drawn.height != size.height) {
    drawn = resample(drawn, size.width, size.height);
  }
  // The slot is filled only after decoding and resampling both succeed, so a throw leaves the
  // position unloaded.
  frames_[position] = std::move(drawn);
}

bool FrameTable::loaded(int position) const {
  check_position(position);
  return frames_[position].has_value();
}

// The scales are compared exactly. The frames are reloaded into a separate table, which replaces
// this one only after every reload succeeds. A throw partway through leaves this table at its old
// scale with its frames intact.
void FrameTable::rescale(double scale) {
  if (scale == scale_) return;
  FrameTable rescaled(layout_, scale);
  for (int position = 0; position < kFrameCount; ++position) {
    if (loaded(position)) rescaled.load(position);
  }
  *this = std::move(rescaled);
}

// `loaded` also performs the range check, so a bad position throws before the pointer is
// dereferenced.
const Picture& FrameTable::at(int position) const {
  if (!loaded(position)) {
    throw InternalError("frame " + std::to_string(position + 1) + " is not loaded");
  }
  return *frames_[position];
}

}  // namespace tolmarin
