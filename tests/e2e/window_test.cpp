// The window as the window system sees it: caption, size, size hints, border and picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/viewer_test.h"
#include "tests/support/expected_window.h"
#include "tests/support/jpeg_file.h"

namespace tolmarin::e2e {
namespace {

using WindowTest = ViewerTest;

TEST_F(WindowTest, HasCaptionAndFixedOneFrameClientArea) {
  EXPECT_EQ(client().text_property(window(), "WM_NAME"), std::string(kCaption));
  EXPECT_EQ(client().text_property(window(), "_NET_WM_NAME"), std::string(kCaption));

  const std::optional<WindowGeometry> g = client().geometry(window());
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->width, kExpectedClientWidthPixels);
  EXPECT_EQ(g->height, kExpectedClientHeightPixels);

  // Without a minimum and maximum equal to the size a window manager would let users resize it.
  const std::optional<SizeHints> hints = client().normal_hints(window());
  ASSERT_TRUE(hints.has_value()) << "no WM_NORMAL_HINTS";
  EXPECT_EQ(hints->min_width, kExpectedClientWidthPixels);
  EXPECT_EQ(hints->min_height, kExpectedClientHeightPixels);
  EXPECT_EQ(hints->max_width, kExpectedClientWidthPixels);
  EXPECT_EQ(hints->max_height, kExpectedClientHeightPixels);
}

// The colours along one border strip, which must be a single colour if it is border, not picture.
std::set<std::tuple<int, int, int>> colours(const RgbImage& image, int x0, int x1, int y0, int y1) {
  std::set<std::tuple<int, int, int>> result;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const RgbPixel p = image.at(x, y);
      result.insert({p.r, p.g, p.b});
    }
  }
  return result;
}

TEST_F(WindowTest, SunkenBorderSurroundsUnscaledFrame) {
  // An exact match puts frame pixel (0, 0) at window pixel (2, 2), unscaled, down to the last row.
  ASSERT_TRUE(watch().wait_for_frame(kReactionTimeout).has_value())
      << "no frame on screen; nearest distance " << watch().sample()->match.distance;
  const std::optional<RgbImage> image = client().grab(window());
  ASSERT_TRUE(image.has_value());

  const int last_x = kExpectedClientWidthPixels - 1;
  const int last_y = kExpectedClientHeightPixels - 1;
  // Each border column and row is flat along its length; corners, where strips meet, excluded.
  for (int x : {0, 1, last_x - 1, last_x}) {
    EXPECT_EQ(colours(*image, x, x, kExpectedBorderPixels, last_y).size(), 1u) << "column " << x;
  }
  for (int y : {0, 1}) {
    EXPECT_EQ(colours(*image, kExpectedBorderPixels, last_x - kExpectedBorderPixels, y, y).size(),
              1u)
        << "row " << y;
  }

  const int right = image->at(last_x - 1, kExpectedBorderPixels).brightness() +
                    image->at(last_x, kExpectedBorderPixels).brightness();
  const int left = image->at(0, kExpectedBorderPixels).brightness() +
                   image->at(1, kExpectedBorderPixels).brightness();
  const int top = image->at(kExpectedBorderPixels, 0).brightness() +
                  image->at(kExpectedBorderPixels, 1).brightness();
  EXPECT_LT(left, right) << "a sunken border is darker on the left than on the right";
  EXPECT_LT(top, right) << "a sunken border is darker on the top than on the right";
}

// A scaled desktop: the window keeps its size in the desktop's units, and at twice the scale it
// shows the frames drawn at twice the size pixel for pixel.
struct ScaledDesktop {
  const char* name;
  int dots_per_inch;
  int client_width, client_height;
  bool shows_high_density_frames;
};

void PrintTo(const ScaledDesktop& row, std::ostream* out) {
  *out << row.name;
}

class ScaledDesktopTest : public ::testing::TestWithParam<ScaledDesktop> {};

// How far the frame part of `image`, inside a border of `border` pixels, is from `frame`: the
// largest difference of any channel.
int largest_difference(const RgbImage& image, const RgbImage& frame, int border) {
  int largest = 0;
  const int columns = std::min(frame.width, image.width - 2 * border);
  const int rows = std::min(frame.height, image.height - border);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      const RgbPixel a = image.at(x + border, y + border);
      const RgbPixel b = frame.at(x, y);
      largest = std::max({largest, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  }
  return largest;
}

TEST_P(ScaledDesktopTest, WindowHasTheScaledSizeAndSharpFrames) {
  const ScaledDesktop& row = GetParam();
  ViewerSession session(test_launch(), kCaption, row.dots_per_inch);
  const std::optional<WindowGeometry> g = session.client().geometry(session.window());
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->width, row.client_width);
  EXPECT_EQ(g->height, row.client_height);
  const std::optional<SizeHints> hints = session.client().normal_hints(session.window());
  ASSERT_TRUE(hints.has_value()) << "no WM_NORMAL_HINTS";
  EXPECT_EQ(hints->max_width, row.client_width);
  EXPECT_EQ(hints->max_height, row.client_height);
  if (!row.shows_high_density_frames) return;

  std::vector<RgbImage> frames;
  for (int number = 1; number <= kFrameCount; ++number) {
    frames.push_back(decode_jpeg_file(std::filesystem::path(TOLMARIN_ASSETS_DIR) /
                                      kHighDensityFramesFolder / frame_file_name(number)));
  }
  // The border is twice as wide, and the frame starts inside it. A grab taken while a frame is
  // being put on screen can show two frames at once, so a few grabs are allowed for a whole one.
  constexpr int kBorder = 2 * kExpectedBorderPixels;
  constexpr int kGrabs = 5;
  int nearest = 256;
  for (int grab = 0; grab < kGrabs && nearest != 0; ++grab) {
    const std::optional<RgbImage> image = session.client().grab(session.window());
    ASSERT_TRUE(image.has_value());
    for (const RgbImage& frame : frames) {
      nearest = std::min(nearest, largest_difference(*image, frame, kBorder));
    }
  }
  EXPECT_EQ(nearest, 0) << "no grab showed a drawn 2x frame pixel for pixel";
}

INSTANTIATE_TEST_SUITE_P(
    Scales, ScaledDesktopTest,
    ::testing::Values(ScaledDesktop{"Unscaled", 96, kExpectedClientWidthPixels,
                                    kExpectedClientHeightPixels, false},
                      ScaledDesktop{"TwiceTheScale", 192, 2 * kExpectedClientWidthPixels,
                                    2 * kExpectedClientHeightPixels, true},
                      ScaledDesktop{"HalfAgainTheScale", 144, 3 * kExpectedClientWidthPixels / 2,
                                    3 * kExpectedClientHeightPixels / 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The System V segments the viewer created, as /proc lists them: their permission bits.
std::vector<int> shared_memory_modes_of(pid_t pid) {
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);  // the column names
  std::vector<int> modes;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    long key = 0, id = 0, size = 0;
    int mode = 0;
    pid_t creator = 0;
    fields >> key >> id >> std::oct >> mode >> std::dec >> size >> creator;
    if (fields && creator == pid) modes.push_back(mode & 0777);
  }
  return modes;
}

TEST_F(WindowTest, PixelBufferIsPrivateToItsUser) {
  if (launch().under_wine()) {
    GTEST_SKIP() << "the shared-memory pixel buffer is the Linux program's; under Wine the "
                    "segments are Wine's own";
  }
  ASSERT_TRUE(wait_until_running().has_value());
  const std::vector<int> modes = shared_memory_modes_of(session().viewer().pid());
  if (modes.empty()) GTEST_SKIP() << "the window surface uses no shared memory here";
  for (int mode : modes) EXPECT_EQ(mode, 0600) << std::oct << mode;
}

}  // namespace
}  // namespace tolmarin::e2e
