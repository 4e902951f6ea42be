// What two things the viewer does every frame cost on this machine, measured in this process:
// copying one frame's pixels, and waking from a sleep to a deadline.
#pragma once

#include <chrono>

namespace tolmarin::bench {

constexpr int kFrameWidthPixels = 512;
constexpr int kFrameHeightPixels = 384;
constexpr int kBytesPerPixel = 4;
constexpr long long kFrameBytes =
    static_cast<long long>(kFrameWidthPixels) * kFrameHeightPixels * kBytesPerPixel;

// The median time of one memcpy of a frame into a window-sized buffer, the source taken in turn
// from 24 frame buffers as the animation does, so it does not sit in the cache.
std::chrono::nanoseconds frame_copy_cost();

// The median of how late a sleep to a steady_clock deadline `ahead` in the future wakes.
std::chrono::nanoseconds sleep_lateness(std::chrono::nanoseconds ahead);

}  // namespace tolmarin::bench
