// The Debian package: the files it installs, its control fields, and the packaged viewer running.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "engine/illustration.h"
#include "tests/package/package_fixture.h"
#include "tests/package/window_properties.h"
#include "tests/support/expected_window.h"
#include "tests/support/viewer_session.h"

namespace tolmarin::package_test {
namespace {

namespace fs = std::filesystem;

// The hicolor folders the package must fill; each holds a square PNG of exactly that many pixels.
constexpr int kExpectedIconSizesPixels[] = {48, 64, 128, 256};
// The size of the installed icon the window's icon is compared against.
constexpr int kExpectedWindowIconSizePixels = 64;
// How long the viewer gets to exit after Escape before the test counts it as still running.
constexpr auto kQuitTimeout = std::chrono::seconds(5);

// The keys of a desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> desktop_entry(const fs::path& path) {
  // A missing file reads as an empty map, which the test reports as no desktop entry in the
  // package.
  std::ifstream in(path);
  std::map<std::string, std::string> keys;
  std::string line;
  bool in_group = false;
  while (std::getline(in, line)) {
    // Each group header switches collection on or off, so keys from other groups such as actions
    // are ignored; a header has no '=' and is never stored.
    if (line.starts_with('[')) in_group = line == "[Desktop Entry]";
    const auto equals = line.find('=');
    if (in_group && !line.starts_with('#') && equals != std::string::npos) {
      // A key that appears twice keeps its last value.
      keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return keys;
}

// Width and height from a PNG's header, or nothing if the file is no PNG.
std::optional<std::pair<int, int>> png_size(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // 8 signature bytes, the IHDR chunk's length and type (4 each), then width at offset 16 and
  // height at 20.
  unsigned char header[24] = {};
  // A file shorter than 24 bytes, or one that cannot be opened, counts as no PNG.
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(std::begin(kSignature), std::end(kSignature), header)) return std::nullopt;
  auto big_endian = [&](int at) {
    // PNG stores its numbers most significant byte first.
    return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
  };
  return std::pair{big_endian(16), big_endian(20)};
}

// Picks one byte from a packed ARGB pixel: shift 24 is alpha, 16 red, 8 green, 0 blue; 0x80FF4000
// at 16 gives 0xFF.
std::uint32_t channel(std::uint32_t argb, int shift) {
  return (argb >> shift) & 0xff;
}

TEST_F(Package, InstallsTheProgramWithAMenuEntryAndIconsThatFindIt) {
  const auto entry = desktop_entry(installed("share/applications/tolmarin.desktop"));
  ASSERT_FALSE(entry.empty()) << "no desktop entry in the package";
  EXPECT_EQ(entry.at("Type"), "Application");
  ASSERT_TRUE(entry.contains("Exec") && entry.contains("Icon"));

  // Exec is joined under usr/bin, so it must be a bare program name with no arguments.
  const fs::path program = installed("bin") / entry.at("Exec");
  ASSERT_TRUE(fs::is_regular_file(program)) << program << " is not in the package";
  EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);

  for (int size : kExpectedIconSizesPixels) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const fs::path icon =
        installed("share/icons/hicolor") / folder / "apps" / (entry.at("Icon") + ".png");
    // A missing icon gives nothing, which fails this comparison just as a wrong size does.
    EXPECT_EQ(png_size(icon), (std::pair{size, size})) << icon;
  }
}

TEST_F(Package, DeclaresTheLibrariesTheViewerNeeds) {
  EXPECT_EQ(package().field("Package"), "tolmarin");
  const std::string depends = package().field("Depends");
  // A substring search, so a dependency with a version constraint still matches.
  for (const char* library : {"libsdl2-2.0-0", "libturbojpeg0"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << "Depends: " << depends;
  }
  for (const char* field : {"Maintainer", "Section", "Description"}) {
    EXPECT_FALSE(package().field(field).empty()) << field;
  }
}

TEST_F(Package, PackagedViewerShowsItsWindowAndQuitsOnEscape) {
  e2e::ViewerSession session(installed("bin/tolmarin"), kCaption);
  e2e::XClient& client = session.client();
  const e2e::WindowId window = session.window();
  const std::string& display = session.server().display_name();

  EXPECT_EQ(client.text_property(window, "WM_NAME"), std::string(kCaption));
  const auto hints = client.normal_hints(window);
  ASSERT_TRUE(hints.has_value());
  // Equal minimum and maximum hints keep the window from being resized.
  EXPECT_EQ(hints->min_width, e2e::kExpectedClientWidthPixels);
  EXPECT_EQ(hints->max_width, e2e::kExpectedClientWidthPixels);
  EXPECT_EQ(hints->min_height, e2e::kExpectedClientHeightPixels);
  EXPECT_EQ(hints->max_height, e2e::kExpectedClientHeightPixels);
  // Where the window goes is the window manager's choice.
  EXPECT_EQ(asks_for_position(display, window), false);

  // Without focus the typed key could go to another window and the viewer would never quit.
  client.focus(window);
  ASSERT_TRUE(client.type_key("Escape"));
  const auto status = session.viewer().wait_for_exit(kQuitTimeout);
  ASSERT_TRUE(status.has_value()) << "the viewer still runs after Escape";
  EXPECT_TRUE(status->succeeded()) << status->describe() << "\n" << session.viewer().stderr_text();
}

TEST_F(Package, WindowIconIsThePackagedIcon) {
  e2e::ViewerSession session(installed("bin/tolmarin"), kCaption);
  const auto shown = window_icon(session.server().display_name(), session.window());
  ASSERT_TRUE(shown.has_value()) << "the window has no icon";
  const std::string size = std::to_string(kExpectedWindowIconSizePixels);
  const ArgbPicture packaged =
      read_png(installed("share/icons/hicolor") / (size + "x" + size) / "apps/tolmarin.png");
  // The loop indexes the shown icon by the file's pixel positions, so the sizes must agree first.
  ASSERT_EQ(shown->width, packaged.width);
  ASSERT_EQ(shown->height, packaged.height);

  // The window's pixels hold straight colour while the file's are premultiplied; with alpha 128
  // and straight red 200, (200 × 128 + 127) / 255 gives 100, so a stored red of 99 to 101 passes.
  int mismatches = 0;
  for (std::size_t i = 0; i < packaged.pixels.size(); ++i) {
    const std::uint32_t straight = shown->pixels[i];
    const std::uint32_t premultiplied = packaged.pixels[i];
    const std::uint32_t alpha = channel(premultiplied, 24);
    bool same = channel(straight, 24) == alpha;
    for (int shift : {16, 8, 0}) {
      // Straight colour times alpha comes back to the stored colour, give or take rounding.
      const int back = static_cast<int>((channel(straight, shift) * alpha + 127) / 255);
      same = same && std::abs(back - static_cast<int>(channel(premultiplied, shift))) <= 1;
    }
    // Every mismatch is counted, but only the first five are reported, to keep the output short.
    if (!same && ++mismatches <= 5) {
      // Pixels are stored row by row, so the index splits into column and row.
      ADD_FAILURE() << "pixel " << i % packaged.width << "," << i / packaged.width << ": window "
                    << std::hex << straight << ", file " << premultiplied;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace tolmarin::package_test
