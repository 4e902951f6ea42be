// Filling and reading the frame table.
#include "frames/frame_table.h"

#include <string>

#include "engine/internal_error.h"
#include "frames/embedded_frames.h"

namespace tolmarin {
namespace {

void check_position(int position) {
  if (position < 0 || position >= kFrameCount) {
    throw InternalError("frame position " + std::to_string(position) + " is outside 0.." +
                        std::to_string(kFrameCount - 1));
  }
}

}  // namespace

Picture decode_frame(int number, std::span<const std::uint8_t> jpeg, PixelLayout layout) {
  try {
    return decode_jpeg(jpeg, layout, {kFrameWidthPixels, kFrameHeightPixels});
  } catch (const JpegError& e) {
    throw InternalError("frame " + std::to_string(number) + " cannot be decoded: " + e.what());
  }
}

void FrameTable::load(int position) {
  check_position(position);
  if (frames_[position]) {
    throw InternalError("frame " + std::to_string(position + 1) + " loaded twice");
  }
  const int number = position + 1;
  frames_[position] = decode_frame(number, frame_jpeg(number), layout_);
}

bool FrameTable::loaded(int position) const {
  check_position(position);
  return frames_[position].has_value();
}

const Picture& FrameTable::at(int position) const {
  if (!loaded(position)) {
    throw InternalError("frame " + std::to_string(position + 1) + " is not loaded");
  }
  return *frames_[position];
}

}  // namespace tolmarin
