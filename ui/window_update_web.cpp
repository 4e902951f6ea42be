// The window surface straight onto the page's canvas. Every pixel of the surface is opaque already
// (ui/sdl_pixel_layout.h), so the canvas takes its bytes as they are: SDL's own update would
// first copy them and set each pixel's opacity in JavaScript, on every frame.
#include <emscripten.h>

#include <stdexcept>

#include "ui/target_platform.h"
#include "ui/window_update.h"

namespace tolmarin {
namespace {

// An opaque canvas also spares the browser blending it with the page. The view is made afresh
// each time: the heap it looks into is replaced when it grows.
EM_JS(int, put_on_canvas, (const void* pixels, int width, int height), {
  var canvas = Module['canvas'];
  var context = canvas && canvas.getContext('2d', {alpha : false});
  if (!context) return 0;
  var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
  context.putImageData(new ImageData(bytes, width, height), 0, 0);
  return 1;
});

}  // namespace

void update_window_surface(SDL_Window*, const SDL_Surface& surface) {
  // 32-bit surfaces have no padding between rows, so the rows follow each other as a canvas's do.
  if (surface.format->BytesPerPixel != 4 || surface.pitch != surface.w * 4) {
    throw std::runtime_error("the window surface is not laid out as a canvas");
  }
  if (!put_on_canvas(surface.pixels, surface.w, surface.h)) {
    throw std::runtime_error("cannot draw on the page's canvas");
  }
}

}  // namespace tolmarin
