// Rendering again gives the committed frames and icons byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/render/frames_out.h"
#include "tools/render/icon.h"
#include "tools/render/model.h"

namespace tolmarin::artwork {
namespace {

std::vector<char> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder under the system's temporary directory, removed again at the end.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tolmarin_render_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(Renderer, ReproducesTheCommittedFramesExactly) {
  TemporaryFolder folder;
  write_frames(folder.path());
  for (int frame = 1; frame <= kFrameCount; ++frame) {
    const std::string name = frame_file_name(frame);
    const std::vector<char> fresh = read_file(folder.path() / name);
    const std::vector<char> committed =
        read_file(std::filesystem::path(TOLMARIN_ASSETS_DIR) / name);
    ASSERT_FALSE(committed.empty()) << name << " is missing from assets/";
    EXPECT_TRUE(fresh == committed) << name << " differs: rendered " << fresh.size()
                                    << " bytes, committed " << committed.size();
  }
}

TEST(Renderer, ReproducesTheCommittedIconsExactly) {
  TemporaryFolder folder;
  write_icons(folder.path());
  std::vector<std::string> names{kWindowIconFileName};
  for (int size : kIconSizesPx) names.push_back(icon_file_name(size));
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
