// Reads from the root window, which shows whatever window lies on top, so the probe can watch
// the viewer's place on the screen before the viewer's window even exists.
#include "bench/screen_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

#include "tests/support/rgb_image.h"
#include "tests/support/x_handles.h"
#include "tests/support/x_image.h"

namespace tolmarin::bench {

struct ScreenProbe::Connection {
  e2e::DisplayHandle display;
};

ScreenProbe::ScreenProbe(const std::string& display_name)
    : connection_(std::make_unique<Connection>()) {
  connection_->display = e2e::open_display(display_name);
}

ScreenProbe::~ScreenProbe() = default;

bool ScreenProbe::read_row(int root_x, int root_y, int width, std::vector<std::uint8_t>& rgb) {
  Display* display = connection_->display.get();
  const e2e::ImageHandle image(XGetImage(display, DefaultRootWindow(display), root_x, root_y,
                                         static_cast<unsigned>(width), 1, AllPlanes, ZPixmap));
  if (!image) return false;
  rgb.resize(static_cast<std::size_t>(width) * e2e::RgbImage::kBytesPerPixel);
  e2e::copy_rgb_row(*image, 0, rgb.data());
  return true;
}

}  // namespace tolmarin::bench
