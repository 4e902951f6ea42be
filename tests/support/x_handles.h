// Owners for what Xlib hands out, for every Xlib client of the tests and the benchmark.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace tolmarin::e2e {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

// Throws std::runtime_error if the display cannot be opened.
inline DisplayHandle open_display(const std::string& name) {
  DisplayHandle display(XOpenDisplay(name.c_str()));
  if (!display) throw std::runtime_error("cannot open display " + name);
  return display;
}

struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImageHandle = std::unique_ptr<XImage, ImageDeleter>;

// For any block Xlib allocated for the caller: property data, window lists, atom names.
struct XFreeDeleter {
  void operator()(void* data) const {
    if (data != nullptr) XFree(data);
  }
};

}  // namespace tolmarin::e2e
