// Reads from the root window, which shows whatever window lies on top, so the probe can watch
// the viewer's place on the screen before the viewer's window even exists.
#include "bench/screen_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

namespace tolmarin::bench {
namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

int mask_shift(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

constexpr unsigned long kByteMask = 0xff;

}  // namespace

struct ScreenProbe::Connection {
  std::unique_ptr<Display, DisplayCloser> display;
};

ScreenProbe::ScreenProbe(const std::string& display_name)
    : connection_(std::make_unique<Connection>()) {
  connection_->display.reset(XOpenDisplay(display_name.c_str()));
  if (!connection_->display) throw std::runtime_error("cannot open display " + display_name);
}

ScreenProbe::~ScreenProbe() = default;

bool ScreenProbe::read_row(int root_x, int root_y, int width, std::vector<std::uint8_t>& rgb) {
  Display* display = connection_->display.get();
  std::unique_ptr<XImage, ImageDeleter> image(XGetImage(display, DefaultRootWindow(display), root_x,
                                                        root_y, static_cast<unsigned>(width), 1,
                                                        AllPlanes, ZPixmap));
  if (!image) return false;
  rgb.resize(static_cast<std::size_t>(width) * 3);
  const bool plain_bgrx = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                          image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
                          image->blue_mask == 0xff;
  const auto* src = reinterpret_cast<const std::uint8_t*>(image->data);
  for (int x = 0; x < width; ++x) {
    std::uint8_t* dst = rgb.data() + 3 * x;
    if (plain_bgrx) {
      dst[0] = src[4 * x + 2];
      dst[1] = src[4 * x + 1];
      dst[2] = src[4 * x];
    } else {
      const unsigned long pixel = XGetPixel(image.get(), x, 0);
      dst[0] = static_cast<std::uint8_t>((pixel & image->red_mask) >> mask_shift(image->red_mask) &
                                         kByteMask);
      dst[1] = static_cast<std::uint8_t>(
          (pixel & image->green_mask) >> mask_shift(image->green_mask) & kByteMask);
      dst[2] = static_cast<std::uint8_t>(
          (pixel & image->blue_mask) >> mask_shift(image->blue_mask) & kByteMask);
    }
  }
  return true;
}

}  // namespace tolmarin::bench
