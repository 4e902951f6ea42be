// Draws the program's icon: one copy of the mechanism on a rounded dark tile, from the frame code.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "tools/render/cairo_wrap.h"

namespace tolmarin::artwork {

// The sizes a desktop looks for, in pixels across; the icon is square.
inline constexpr std::array<int, 6> kIconSizesPx = {16, 32, 48, 64, 128, 256};
// The sizes a browser asks of an installable page, kept in a folder of their own: the desktop and
// the Windows icon take every PNG beside the others.
inline constexpr std::array<int, 2> kWebAppIconSizesPx = {192, 512};
inline constexpr const char* kWebAppIconFolder = "web";

// An ARGB32 picture `size_px` across, transparent outside the tile.
CairoSurface render_icon(int size_px);

// "48x48.png" for 48 pixels, named like the hicolor theme's folders.
std::string icon_file_name(int size_px);

// Writes every size as a PNG into `folder`, which must exist, the web app's sizes into its
// subfolder kWebAppIconFolder, and the window's icon as raw straight ARGB bytes, so that building
// the viewer needs no PNG decoder.
void write_icons(const std::filesystem::path& folder);

}  // namespace tolmarin::artwork
