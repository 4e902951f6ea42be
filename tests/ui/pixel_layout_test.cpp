// Decoded pixel layouts and the SDL formats they are chosen for.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "frames/embedded_frames.h"
#include "frames/frame_table.h"
#include "ui/sdl_pixel_layout.h"

namespace tolmarin {
namespace {

// Every decode below asks for this one size, so the reference and each tested picture hold the
// same number of pixels and a byte offset means the same pixel in both.
constexpr PictureSize kFrameSize{kFrameWidthPixels, kFrameHeightPixels};
// Sampling every pixel of every format is slow and finds nothing more.
constexpr std::size_t kSampleStridePixels = 97;

// Lets unique_ptr free formats from SDL_AllocFormat with SDL_FreeFormat, so a format is released
// even when an ASSERT ends the test partway through a loop.
struct FormatDeleter {
  void operator()(SDL_PixelFormat* format) const { SDL_FreeFormat(format); }
};
using Format = std::unique_ptr<SDL_PixelFormat, FormatDeleter>;

// Records a failed SDL_AllocFormat as a non-fatal failure tagged with the format's name, and
// returns the pointer whether or not it is set.
Format allocate(Uint32 format) {
  Format allocated(SDL_AllocFormat(format));
  EXPECT_TRUE(allocated) << SDL_GetPixelFormatName(format);
  return allocated;
}

// Decodes the same frame once per layout and compares every pixel, through that layout's byte
// positions, with an RGBX decode of it; the filler byte must be 0xFF in every layout.
TEST(DecodeJpeg, EveryLayoutHoldsTheSameColoursInItsOwnByteOrder) {
  struct Order {
    PixelLayout layout;
    std::array<int, 4> rgbx;  // where red, green, blue and the filler byte lie
  };
  // Example: for kXrgb the filler is byte 0, and red, green and blue are bytes 1, 2 and 3, so the
  // expected red is read from pixel[1].
  constexpr Order kOrders[] = {
      {PixelLayout::kRgbx, {0, 1, 2, 3}},
      {PixelLayout::kBgrx, {2, 1, 0, 3}},
      {PixelLayout::kXrgb, {1, 2, 3, 0}},
      {PixelLayout::kXbgr, {3, 2, 1, 0}},
  };
  // In this RGBX decode red, green and blue sit at bytes 0, 1 and 2 of each pixel, which is what
  // expected[0] to expected[2] index.
  const Picture reference = decode_jpeg(frame_jpeg(1, FrameSet::kStandard), PixelLayout::kRgbx, kFrameSize);
  for (const Order& order : kOrders) {
    const Picture picture = decode_jpeg(frame_jpeg(1, FrameSet::kStandard), order.layout, kFrameSize);
    // Stops before the loop if a layout gives another byte count, because the loop indexes the
    // reference at the picture's offsets.
    ASSERT_EQ(picture.pixels.size(), reference.pixels.size());
    int mismatches = 0;
    for (std::size_t p = 0; p < picture.pixels.size(); p += kBytesPerPixel) {
      const std::uint8_t* pixel = &picture.pixels[p];
      const std::uint8_t* expected = &reference.pixels[p];
      // The || makes one wrong pixel add exactly 1, however many of its channels differ.
      mismatches += pixel[order.rgbx[0]] != expected[0] || pixel[order.rgbx[1]] != expected[1] ||
                    pixel[order.rgbx[2]] != expected[2] || pixel[order.rgbx[3]] != 0xFF;
    }
    EXPECT_EQ(mismatches, 0) << "layout " << static_cast<int>(order.layout);
  }
}

// For each 32-bit SDL format, decoding in the layout that layout_for picks and unpacking the
// sampled pixels with SDL_GetRGBA must give the RGBX reference colours, with alpha 0xFF where the
// format has alpha.
TEST(LayoutFor, DecodingInTheChosenLayoutGivesTheFormatsOwnPixels) {
  const Picture reference = decode_jpeg(frame_jpeg(1, FrameSet::kStandard), PixelLayout::kRgbx, kFrameSize);
  for (Uint32 sdl_format :
       {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_XBGR8888, SDL_PIXELFORMAT_RGBX8888,
        SDL_PIXELFORMAT_BGRX8888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888,
        SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_BGRA8888}) {
    const char* name = SDL_GetPixelFormatName(sdl_format);
    const Format format = allocate(sdl_format);
    const auto layout = layout_for(*format);
    ASSERT_TRUE(layout.has_value()) << name;
    const Picture picture = decode_jpeg(frame_jpeg(1, FrameSet::kStandard), *layout, kFrameSize);
    int mismatches = 0;
    // The byte step is kBytesPerPixel * kSampleStridePixels, so one pixel in 97 is checked,
    // starting with the first.
    for (std::size_t p = 0; p < picture.pixels.size(); p += kBytesPerPixel * kSampleStridePixels) {
      Uint32 value;
      // memcpy reads the pixel's bytes as a native-order Uint32, the packed value SDL_GetRGBA
      // unpacks, without casting the byte pointer.
      std::memcpy(&value, &picture.pixels[p], sizeof value);
      Uint8 r, g, b, a;
      SDL_GetRGBA(value, format.get(), &r, &g, &b, &a);
      // The same offset p in the RGBX reference holds red, green and blue at p, p + 1 and p + 2.
      mismatches += r != reference.pixels[p] || g != reference.pixels[p + 1] ||
                    b != reference.pixels[p + 2] || a != 0xFF;
    }
    EXPECT_EQ(mismatches, 0) << name;
  }
}

// A 16-bit, a 24-bit, a 10-bit-per-channel and an indexed format; layout_for must return no layout
// for any of them.
TEST(LayoutFor, FormatsThatNoLayoutMatchAreRefused) {
  for (Uint32 sdl_format : {SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24,
                            SDL_PIXELFORMAT_ARGB2101010, SDL_PIXELFORMAT_INDEX8}) {
    const Format format = allocate(sdl_format);
    EXPECT_FALSE(layout_for(*format).has_value()) << SDL_GetPixelFormatName(sdl_format);
  }
}

// Round trip: the SDL format made for a layout must map back to that same layout.
TEST(SdlFormatFor, ReadsEachLayoutAsItIs) {
  for (PixelLayout layout :
       {PixelLayout::kRgbx, PixelLayout::kBgrx, PixelLayout::kXrgb, PixelLayout::kXbgr}) {
    const Format format = allocate(sdl_format_for(layout));
    EXPECT_EQ(layout_for(*format), layout) << static_cast<int>(layout);
  }
}

}  // namespace
}  // namespace tolmarin
