// What a window tells the window manager about its placement and its icon, read through Xlib.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/x_client.h"

namespace tolmarin::package_test {

// Whether WM_NORMAL_HINTS ask for a position (user or program specified) the window manager
// must honour instead of placing the window its own way.
std::optional<bool> asks_for_position(const std::string& display_name, e2e::WindowId window);

// Pixels as 0xAARRGGBB words, rows top to bottom.
struct ArgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};
// The first picture in _NET_WM_ICON, whose colour is not premultiplied by alpha.
std::optional<ArgbPicture> window_icon(const std::string& display_name, e2e::WindowId window);

// A PNG file's pixels as Cairo holds them, colour premultiplied by alpha. Throws
// std::runtime_error when it cannot be read.
ArgbPicture read_png(const std::string& path);

}  // namespace tolmarin::package_test
