// The compiled-in frame table against the picture files it was built from, and damaged pictures.
#include "frames/frame_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/internal_error.h"
#include "frames/embedded_frames.h"

namespace tolmarin {
namespace {

std::vector<std::uint8_t> read_asset(int number, FrameSet set) {
  std::string path = TOLMARIN_ASSETS_DIR;
  if (set == FrameSet::kHighDensity) path += std::string("/") + kHighDensityFramesFolder;
  path += "/" + frame_file_name(number);
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> embedded_bytes(int number) {
  const auto bytes = frame_jpeg(number, FrameSet::kStandard);
  return {bytes.begin(), bytes.end()};
}

// The message of the InternalError that `run` throws, or "" when it throws none.
template <typename Run>
std::string internal_error_of(Run run) {
  try {
    run();
  } catch (const InternalError& e) {
    return e.what();
  }
  return "";
}

// A table for a display at each scale a set is drawn for.
class FilledTable : public ::testing::TestWithParam<FrameSet> {
 protected:
  void SetUp() override {
    for (int slot = 0; slot < kFrameCount; ++slot) table_.load(slot);
  }
  int scale() const { return frame_set_scale(GetParam()); }
  FrameTable table_{PixelLayout::kBgrx, static_cast<double>(frame_set_scale(GetParam()))};
};

TEST_P(FilledTable, EverySlotIsAFullFrame) {
  const int width = kFrameWidthPixels * scale();
  const int height = kFrameHeightPixels * scale();
  for (int slot = 0; slot < kFrameCount; ++slot) {
    const Picture& frame = table_.at(slot);
    EXPECT_EQ(frame.width, width) << "slot " << slot;
    EXPECT_EQ(frame.height, height) << "slot " << slot;
    EXPECT_EQ(frame.pixels.size(), frame.pitch_bytes() * height) << "slot " << slot;
  }
}

// Without this, two slots sharing one picture could still match their files.
TEST_P(FilledTable, NoTwoFramesAreAlike) {
  for (int a = 0; a < kFrameCount; ++a) {
    for (int b = a + 1; b < kFrameCount; ++b) {
      EXPECT_NE(table_.at(a).pixels, table_.at(b).pixels) << "slots " << a << " and " << b;
    }
  }
}

// Pixel for pixel, with no resampling, at the scales the sets are drawn for.
TEST_P(FilledTable, PositionHoldsTheFileOfFrameNumberPositionPlusOne) {
  for (int slot = 0; slot < kFrameCount; ++slot) {
    const int number = slot + 1;
    const Picture file =
        decode_frame(number, read_asset(number, GetParam()), PixelLayout::kBgrx, scale());
    EXPECT_TRUE(table_.at(slot).pixels == file.pixels) << "slot " << slot;
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, FilledTable,
                         ::testing::Values(FrameSet::kStandard, FrameSet::kHighDensity),
                         [](const auto& info) {
                           return info.param == FrameSet::kStandard ? "Standard" : "HighDensity";
                         });

TEST(FrameTable, SlotsAreFilledOnceAndReadOnlyOnceFilled) {
  FrameTable table(PixelLayout::kRgbx);
  EXPECT_THROW(table.at(3), InternalError);
  table.load(3);
  EXPECT_EQ(table.at(3).layout, PixelLayout::kRgbx);
  EXPECT_THROW(table.load(3), InternalError);
  for (int outside : {-1, kFrameCount}) {
    EXPECT_THROW(table.load(outside), InternalError) << outside;
    EXPECT_THROW(table.at(outside), InternalError) << outside;
  }
  for (FrameSet set : {FrameSet::kStandard, FrameSet::kHighDensity}) {
    EXPECT_THROW(frame_jpeg(0, set), InternalError);
    EXPECT_THROW(frame_jpeg(kFrameCount + 1, set), InternalError);
  }
}

// A move to a display of another scale while loading: the frames loaded so far are made for the
// new scale, as the ones still to come will be, and nothing else is loaded.
TEST(FrameTable, RescaleRemakesTheLoadedFramesOnly) {
  FrameTable table(PixelLayout::kBgrx, 1.0);
  table.load(0);
  table.load(5);
  table.rescale(1.5);
  EXPECT_EQ(table.scale(), 1.5);
  const FrameTable fresh = [] {
    FrameTable made(PixelLayout::kBgrx, 1.5);
    made.load(0);
    made.load(5);
    return made;
  }();
  for (int slot : {0, 5}) EXPECT_TRUE(table.at(slot).pixels == fresh.at(slot).pixels) << slot;
  for (int slot = 0; slot < kFrameCount; ++slot) {
    EXPECT_EQ(table.loaded(slot), slot == 0 || slot == 5) << slot;
  }
  table.load(1);
  EXPECT_EQ(table.at(1).width, 768);
}

// The frame header's height field: FF C0, length (2 bytes), precision (1), height (2).
std::vector<std::uint8_t> with_height(std::vector<std::uint8_t> jpeg, int height) {
  for (std::size_t i = 0; i + 6 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height & 0xFF);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no baseline frame header";
  return jpeg;
}

TEST(DecodeFrame, DamagedPictureIsAnInternalErrorNamingTheFrame) {
  const std::vector<std::uint8_t> good = embedded_bytes(7);
  std::vector<std::uint8_t> not_jpeg = good;
  not_jpeg[0] = 0;
  std::vector<std::uint8_t> corrupt_scan = good;
  for (std::size_t i = good.size() / 2; i < good.size() / 2 + 64; ++i) corrupt_scan[i] = 0xFF;

  const struct {
    const char* what;
    std::vector<std::uint8_t> jpeg;
    const char* reason;
  } cases[] = {
      {"empty", {}, ""},
      {"not a JPEG", not_jpeg, "Not a JPEG file"},
      {"header only", {good.begin(), good.begin() + 600}, ""},
      // Both only warned about by the library, and failures here.
      {"truncated", {good.begin(), good.begin() + good.size() / 2}, "Premature end of JPEG file"},
      {"corrupt scan", corrupt_scan, "Corrupt JPEG data"},
      {"one row short", with_height(good, kFrameHeightPixels - 1), "size 512x383"},
  };
  const std::string prefix = "frame 7 cannot be decoded: ";
  for (const auto& c : cases) {
    const std::string message =
        internal_error_of([&] { decode_frame(7, c.jpeg, PixelLayout::kBgrx); });
    EXPECT_EQ(message.rfind(prefix, 0), 0u) << c.what << ": " << message;
    EXPECT_GT(message.size(), prefix.size()) << c.what << ": no reason given";
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
  }
  EXPECT_EQ(internal_error_of([&] { decode_frame(7, good, PixelLayout::kBgrx); }), "");
}

}  // namespace
}  // namespace tolmarin
