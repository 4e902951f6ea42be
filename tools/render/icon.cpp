// Draws the program's icon: one copy of the mechanism on a rounded dark tile, from the frame code.
#include "tools/render/icon.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include "tools/render/draw.h"
#include "tools/render/model.h"

namespace tolmarin::artwork {
namespace {

// The copy with the full valve lift, at its peak: the picture shows what the mechanism does.
constexpr int kIconCopy = 0;
constexpr int kIconFrame = kPeakFrame;

// The part of the frame the icon shows, in copy coordinates: from the eccentric down to the
// cylinder head's face, and across no further than this copy's own share of the head.
constexpr double kViewLeftPx = -62.0;
constexpr double kViewRightPx = 56.0;
constexpr double kViewTopPx = 34.0;
constexpr double kViewBottomPx = 346.0;

// Tile proportions, as fractions of the icon's size.
constexpr double kTileInsetFraction = 1.0 / 32.0;
constexpr double kTileCornerFraction = 0.2;
constexpr double kTilePaddingFraction = 0.035;

// Cairo keeps colour premultiplied by alpha; the window system wants it straight.
std::uint32_t straight_argb(std::uint32_t premultiplied) {
  const std::uint32_t alpha = premultiplied >> 24;
  if (alpha == 0) return 0;
  std::uint32_t out = alpha << 24;
  for (int shift : {16, 8, 0}) {
    const std::uint32_t channel = (premultiplied >> shift) & 0xff;
    out |= ((channel * 255 + alpha / 2) / alpha) << shift;
  }
  return out;
}

// Read back from the PNG, so the window shows exactly what the desktop's icon file holds.
void write_window_icon(const std::filesystem::path& png, const std::filesystem::path& path) {
  CairoSurface icon(cairo_image_surface_create_from_png(png.c_str()));
  check_cairo(cairo_surface_status(icon.get()), png.c_str());
  const int size = cairo_image_surface_get_width(icon.get());
  if (size != kWindowIconSizePixels || cairo_image_surface_get_height(icon.get()) != size ||
      cairo_image_surface_get_format(icon.get()) != CAIRO_FORMAT_ARGB32) {
    throw std::runtime_error(png.string() + " is not the window icon's size and format");
  }
  const unsigned char* data = cairo_image_surface_get_data(icon.get());
  const int stride = cairo_image_surface_get_stride(icon.get());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (int y = 0; y < size; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t{y} * stride);
    for (int x = 0; x < size; ++x) {
      const std::uint32_t argb = straight_argb(row[x]);
      const char bytes[4] = {static_cast<char>(argb >> 24), static_cast<char>(argb >> 16),
                             static_cast<char>(argb >> 8), static_cast<char>(argb)};
      out.write(bytes, sizeof bytes);
    }
  }
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void rounded_rectangle(cairo_t* cr, double x, double y, double w, double h, double r) {
  constexpr double kQuarter = std::numbers::pi / 2.0;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kQuarter, 0.0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0.0, kQuarter);
  cairo_arc(cr, x + r, y + h - r, r, kQuarter, 2.0 * kQuarter);
  cairo_arc(cr, x + r, y + r, r, 2.0 * kQuarter, 3.0 * kQuarter);
  cairo_close_path(cr);
}

void tile_path(cairo_t* cr, double size_px) {
  const double inset = size_px * kTileInsetFraction;
  const double tile = size_px - 2.0 * inset;
  rounded_rectangle(cr, inset, inset, tile, tile, size_px * kTileCornerFraction);
}

void draw_icon(cairo_t* cr, double size_px) {
  const double inset = size_px * kTileInsetFraction;
  const double tile = size_px - 2.0 * inset;
  tile_path(cr, size_px);
  CairoPattern ground = make_linear(0.0, inset, 0.0, inset + tile);
  cairo_pattern_add_color_stop_rgb(ground.get(), 0.0, 0.20, 0.23, 0.28);
  cairo_pattern_add_color_stop_rgb(ground.get(), 1.0, 0.08, 0.09, 0.12);
  cairo_set_source(cr, ground.get());
  cairo_save(cr);
  cairo_fill_preserve(cr);
  cairo_clip(cr);

  const CopyPose pose = solve_pose(kIconCopy, kIconFrame);
  const double room = tile - 2.0 * size_px * kTilePaddingFraction;
  const double scale = room / (kViewBottomPx - kViewTopPx);
  const double view_centre_x = pose.centre_x + 0.5 * (kViewLeftPx + kViewRightPx);
  const double view_centre_y = 0.5 * (kViewTopPx + kViewBottomPx);
  cairo_translate(cr, 0.5 * size_px, 0.5 * size_px);
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, -view_centre_x, -view_centre_y);

  // Only this copy's share of the head, which runs across the whole frame.
  cairo_save(cr);
  cairo_rectangle(cr, pose.centre_x + kViewLeftPx, 0.0, kViewRightPx - kViewLeftPx, kViewBottomPx);
  cairo_clip(cr);
  draw_head(cr);
  cairo_restore(cr);
  draw_copy(cr, pose);
  cairo_restore(cr);

  // A thin light rim keeps the dark tile apart from a dark panel.
  tile_path(cr, size_px);
  cairo_set_source_rgba(cr, 0.55, 0.62, 0.72, 0.6);
  cairo_set_line_width(cr, std::max(1.0, size_px / 128.0));
  cairo_stroke(cr);
  check_cairo(cairo_status(cr), "drawing the icon");
}

}  // namespace

CairoSurface render_icon(int size_px) {
  CairoSurface surface = make_image_surface(size_px, size_px);
  {
    CairoContext cr = make_context(surface.get());
    draw_icon(cr.get(), size_px);
  }
  cairo_surface_flush(surface.get());
  return surface;
}

std::string icon_file_name(int size_px) {
  return std::to_string(size_px) + "x" + std::to_string(size_px) + ".png";
}

namespace {

void write_icon_png(const std::filesystem::path& folder, int size) {
  const CairoSurface icon = render_icon(size);
  const std::filesystem::path path = folder / icon_file_name(size);
  check_cairo(cairo_surface_write_to_png(icon.get(), path.c_str()), path.c_str());
}

}  // namespace

void write_icons(const std::filesystem::path& folder) {
  for (int size : kIconSizesPx) write_icon_png(folder, size);
  const std::filesystem::path web_folder = folder / kWebAppIconFolder;
  std::filesystem::create_directories(web_folder);
  for (int size : kWebAppIconSizesPx) write_icon_png(web_folder, size);
  write_window_icon(folder / icon_file_name(kWindowIconSizePixels), folder / kWindowIconFileName);
}

}  // namespace tolmarin::artwork
