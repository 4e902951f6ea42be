// What a window tells the window manager about its placement and its icon, read through Xlib.
#include "tests/package/window_properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstddef>
#include <memory>
#include <stdexcept>

#include "tests/support/x_handles.h"

namespace tolmarin::package_test {
namespace {

using e2e::DisplayHandle;
using e2e::open_display;
using XData = std::unique_ptr<unsigned char, e2e::XFreeDeleter>;

// Lets unique_ptr release a Cairo surface with cairo_surface_destroy when it goes out of scope,
// including when read_png throws.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

}  // namespace

std::optional<bool> asks_for_position(const std::string& display_name, e2e::WindowId window) {
  const DisplayHandle display = open_display(display_name);
  XSizeHints hints{};
  long supplied = 0;
  // XGetWMNormalHints returns zero when the window has no WM_NORMAL_HINTS property; that case is
  // reported as nothing rather than as false.
  if (XGetWMNormalHints(display.get(), window, &hints, &supplied) == 0) return std::nullopt;
  // Either the user-specified or the program-specified position flag counts as a request.
  return (hints.flags & (USPosition | PPosition)) != 0;
}

std::optional<ArgbPicture> window_icon(const std::string& display_name, e2e::WindowId window) {
  const DisplayHandle display = open_display(display_name);
  const Atom property = XInternAtom(display.get(), "_NET_WM_ICON", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* raw = nullptr;
  // The whole property: a length in 32-bit units that no icon comes near.
  constexpr long kLongestIconWords = 1L << 24;
  if (XGetWindowProperty(display.get(), window, property, 0, kLongestIconWords, False, XA_CARDINAL,
                         &type, &format, &count, &left, &raw) != Success) {
    return std::nullopt;
  }
  const XData data(raw);
  // A missing property, a format other than 32 or fewer than the width and height words all mean
  // no icon.
  if (!data || format != 32 || count < 2) return std::nullopt;
  // Xlib hands 32-bit items over as longs.
  const auto* words = reinterpret_cast<const unsigned long*>(data.get());
  ArgbPicture icon;
  icon.width = static_cast<int>(words[0]);
  icon.height = static_cast<int>(words[1]);
  // A 16x16 icon, for example, needs 256 pixel words after the two size words, so count must be at
  // least 258.
  const unsigned long pixels = static_cast<unsigned long>(icon.width) * icon.height;
  if (count - 2 < pixels) return std::nullopt;
  for (unsigned long i = 0; i < pixels; ++i) {
    // Only the first picture is read; any further sizes stored after its pixels are ignored.
    icon.pixels.push_back(static_cast<std::uint32_t>(words[2 + i]));
  }
  return icon;
}

ArgbPicture read_png(const std::string& path) {
  // Cairo returns an error surface rather than null when the file cannot be read, so the status
  // check below catches the failure.
  CairoSurface surface(cairo_image_surface_create_from_png(path.c_str()));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot read " + path);
  }
  ArgbPicture picture;
  picture.width = cairo_image_surface_get_width(surface.get());
  picture.height = cairo_image_surface_get_height(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < picture.height; ++y) {
    // A row may be longer than width * 4 bytes, so each row starts at its own stride offset; the
    // offset is computed as ptrdiff_t rather than int.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t{y} * stride);
    picture.pixels.insert(picture.pixels.end(), row, row + picture.width);
  }
  return picture;
}

}  // namespace tolmarin::package_test
