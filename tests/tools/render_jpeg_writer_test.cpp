// The encoder at its edges: pictures the library refuses, whose error must come back as an
// exception with the library's own message, and a picture far smaller than a frame.
#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/render/jpeg_writer.h"

namespace tolmarin::artwork {
namespace {

// libjpeg's limit on either side of a picture.
constexpr int kTooWidePixels = 65501;

RgbImage black_image(int width, int height) {
  return {width, height,
          std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, 0)};
}

TEST(EncodeJpeg, RefusedPictureIsTheLibrarysOwnMessage) {
  const struct {
    const char* what = "";
    RgbImage image;
    const char* reason = "";
  } cases[] = {
      // TurboJPEG refuses these before libjpeg sees them.
      {"no columns", black_image(0, 16), "Invalid argument"},
      {"no rows", black_image(16, 0), "Invalid argument"},
      {"too wide", black_image(kTooWidePixels, 1), "65500"},
  };
  for (const auto& c : cases) {
    std::string message;
    try {
      encode_jpeg(c.image);
    } catch (const std::runtime_error& e) {
      message = e.what();
    }
    EXPECT_EQ(message.rfind("libjpeg: ", 0), 0u) << c.what << ": " << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
  }
}

// Far smaller than a frame, so the output buffer never grows and only the size TurboJPEG reports
// sets the length: the bytes must end exactly at the end-of-image marker.
TEST(EncodeJpeg, SmallPictureEndsAtItsEndMarker) {
  const std::vector<std::uint8_t> jpeg = encode_jpeg(black_image(16, 16));
  ASSERT_GE(jpeg.size(), 4u);
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
  EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
}

}  // namespace
}  // namespace tolmarin::artwork
