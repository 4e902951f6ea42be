// Rendering again gives the committed frames and icons byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/tools/scale_name.h"
#include "tools/render/draw.h"
#include "tools/render/frames_out.h"
#include "tools/render/icon.h"
#include "tools/render/model.h"

namespace tolmarin::artwork {
namespace {

// A missing file reads as empty, which the tests below report as missing rather than as a byte
// mismatch.
std::vector<char> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder under the system's temporary directory, removed again at the end.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    // mkdtemp overwrites the trailing XXXXXX in place, so the pattern lives in a writable string
    // and path_ is taken from it afterwards.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tolmarin_render_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  // Copying is deleted because every copy's destructor would remove the same folder.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class RendererAtScale : public testing::TestWithParam<int> {};

TEST_P(RendererAtScale, ReproducesTheCommittedFramesExactly) {
  const int scale = GetParam();
  TemporaryFolder folder;
  write_frames(folder.path(), scale);
  // The fresh frames are looked up under frames_folder of the temporary folder, the same layout as
  // the committed assets, so one file name addresses both copies.
  const std::filesystem::path fresh_folder = frames_folder(folder.path(), scale);
  const std::filesystem::path committed_folder = frames_folder(TOLMARIN_ASSETS_DIR, scale);
  for (int frame = 1; frame <= kFrameCount; ++frame) {
    const std::string name = frame_file_name(frame);
    const std::vector<char> fresh = read_file(fresh_folder / name);
    const std::vector<char> committed = read_file(committed_folder / name);
    // ASSERT ends this scale's run at the first missing committed frame, while EXPECT lets every
    // differing frame be reported.
    ASSERT_FALSE(committed.empty()) << committed_folder / name << " is missing";
    EXPECT_TRUE(fresh == committed) << committed_folder / name << " differs: rendered "
                                    << fresh.size() << " bytes, committed " << committed.size();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScale, RendererAtScale, testing::ValuesIn(kFrameScales), scale_name);

TEST(Renderer, ReproducesTheCommittedIconsExactly) {
  TemporaryFolder folder;
  write_icons(folder.path());
  // The names are the window icon, one file per size in kIconSizesPx, and the web-app icons inside
  // kWebAppIconFolder, each read by the same relative path from both folders.
  std::vector<std::string> names{kWindowIconFileName};
  for (int size : kIconSizesPx) names.push_back(icon_file_name(size));
  for (int size : kWebAppIconSizesPx) {
    names.push_back((std::filesystem::path(kWebAppIconFolder) / icon_file_name(size)).string());
  }
  for (const std::string& name : names) {
    const std::vector<char> fresh = read_file(folder.path() / name);
    const std::vector<char> committed =
        read_file(std::filesystem::path(TOLMARIN_ASSETS_DIR) / "icon" / name);
    ASSERT_FALSE(committed.empty()) << name << " is missing from assets/icon/";
    EXPECT_TRUE(fresh == committed) << name << " differs: rendered " << fresh.size()
                                    << " bytes, committed " << committed.size();
  }
}

}  // namespace
}  // namespace tolmarin::artwork
