// RAII owners for the Cairo handles the renderer uses; every creation is checked here.
#pragma once

#include <cairo.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace tolmarin::artwork {

// One deleter with an overload per handle type serves all three unique_ptr aliases; each destroy
// call releases the reference that the matching create call returned.
struct CairoDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};

using CairoContext = std::unique_ptr<cairo_t, CairoDeleter>;
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoDeleter>;
using CairoPattern = std::unique_ptr<cairo_pattern_t, CairoDeleter>;

// Turns any status other than success into a std::runtime_error naming the failed step, followed
// by Cairo's own text for the status.
inline void check_cairo(cairo_status_t status, const char* what) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string(what) + ": " + cairo_status_to_string(status));
  }
}

// On failure Cairo returns an error object rather than null, so the status check is what catches
// it; the wrapper already owns that object, so the throw still destroys it.
inline CairoSurface make_image_surface(int width, int height) {
  CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  check_cairo(cairo_surface_status(surface.get()), "cairo_image_surface_create");
  return surface;
}

inline CairoContext make_context(cairo_surface_t* surface) {
  CairoContext cr(cairo_create(surface));
  check_cairo(cairo_status(cr.get()), "cairo_create");
  return cr;
}

// Pattern creation is checked the same way, through cairo_pattern_status, before the pattern is
// handed back.
inline CairoPattern make_linear(double x0, double y0, double x1, double y1) {
  CairoPattern p(cairo_pattern_create_linear(x0, y0, x1, y1));
  check_cairo(cairo_pattern_status(p.get()), "cairo_pattern_create_linear");
  return p;
}

inline CairoPattern make_radial(double cx0, double cy0, double r0, double cx1, double cy1,
                                double r1) {
  CairoPattern p(cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1));
  check_cairo(cairo_pattern_status(p.get()), "cairo_pattern_create_radial");
  return p;
}

}  // namespace tolmarin::artwork
