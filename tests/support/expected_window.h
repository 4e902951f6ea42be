// The viewer's window as the tests expect to see it, known from the picture's design rather than
// taken from the program's constants, so that a changed constant shows as a failure.
#pragma once

namespace tolmarin::e2e {

// The client area is exactly one frame.
constexpr int kExpectedClientWidthPixels = 512;
constexpr int kExpectedClientHeightPixels = 384;
// A sunken border two pixels wide; the frame is drawn unscaled with its top-left corner just
// inside it, clipped by the border on the right and by the window's bottom edge.
constexpr int kExpectedBorderPixels = 2;
constexpr int kExpectedVisibleFrameWidthPixels =
    kExpectedClientWidthPixels - 2 * kExpectedBorderPixels;
constexpr int kExpectedVisibleFrameHeightPixels =
    kExpectedClientHeightPixels - kExpectedBorderPixels;

}  // namespace tolmarin::e2e
