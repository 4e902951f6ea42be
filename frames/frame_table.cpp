// Filling and reading the frame table.
#include "frames/frame_table.h"

#include <string>

#include "engine/internal_error.h"
#include "frames/embedded_frames.h"

namespace tolmarin {
namespace {

void check_slot(int slot) {
  if (slot < 0 || slot >= kFrameCount) throw slot_outside_table(slot);
}

}  // namespace

Picture decode_frame(int number, std::span<const std::uint8_t> jpeg, PixelLayout layout) {
  try {
    return decode_jpeg(jpeg, layout, {kFrameWidthPixels, kFrameHeightPixels});
  } catch (const JpegError& e) {
    throw InternalError("frame " + std::to_string(number) + " cannot be decoded: " + e.what());
  }
}

void FrameTable::load(int slot) {
  check_slot(slot);
  if (frames_[slot]) throw InternalError("frame slot " + std::to_string(slot) + " loaded twice");
  const int number = slot + 1;
  frames_[slot] = decode_frame(number, frame_jpeg(number), layout_);
}

bool FrameTable::loaded(int slot) const {
  check_slot(slot);
  return frames_[slot].has_value();
}

const Picture& FrameTable::at(int slot) const {
  if (!loaded(slot)) throw InternalError("frame slot " + std::to_string(slot) + " is not loaded");
  return *frames_[slot];
}

}  // namespace tolmarin
