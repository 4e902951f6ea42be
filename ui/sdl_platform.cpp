// The window and its picture surface on SDL: drawing, serving the window, handing input on.
#include "ui/sdl_platform.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "engine/illustration.h"
#include "ui/sdl_pixel_layout.h"
#include "ui/window_icon.h"

namespace tolmarin {
namespace {

// Video drivers that SDL falls back to when no display answers; neither shows a window.
constexpr std::string_view kInvisibleDrivers[] = {"offscreen", "dummy"};

void check_driver_shows_windows() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver ? driver : "";
  for (std::string_view invisible : kInvisibleDrivers) {
    if (name == invisible) {
      throw std::runtime_error("no display can be reached (SDL fell back to its \"" +
                               std::string(name) + "\" video driver, which shows no window)");
    }
  }
}

// SDL copies the pixels into the window's icon, so the surface can go straight away.
void set_window_icon(SDL_Window* window) {
  const std::span<const std::uint32_t> argb = window_icon_argb();
  SdlSurface icon(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(argb.data()), kWindowIconSizePixels, kWindowIconSizePixels, 32,
      kWindowIconSizePixels * static_cast<int>(sizeof(std::uint32_t)), SDL_PIXELFORMAT_ARGB8888));
  if (!icon) throw SdlError("cannot make the window's icon");
  SDL_SetWindowIcon(window, icon.get());
}

// Hidden until its size and hints are right: a window manager reads them when the window is
// mapped, and the display's scale can only be asked once the window exists.
SdlWindow create_hidden_window(WindowSystem& system) {
  // Without this SDL probes OpenGL for the window surface, costing time and memory at start-up.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  check_driver_shows_windows();
  SdlWindow window(SDL_CreateWindow(kCaption, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    kClientWidthPixels, kClientHeightPixels, SDL_WINDOW_HIDDEN));
  if (!window) throw SdlError("cannot open the window");
  // Before it is shown: from then on another client can destroy it.
  system.attach(window.get());
  // The one place the window system's own events are switched on, for those that need them.
  if (system.needs_native_events()) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  set_window_icon(window.get());
  return window;
}

SDL_Surface* window_surface(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) throw SdlError("cannot draw into the window");
  return surface;
}

SDL_Surface* show_window(SDL_Window* window, WindowSystem& system,
                         const SurfaceGeometry& geometry) {
  SDL_SetWindowSize(window, geometry.client_width(), geometry.client_height());
  system.fix_size(geometry.client_width(), geometry.client_height());
  // SDL_ShowWindow waits until the window is mapped, so this holds unless something failed.
  SDL_ShowWindow(window);
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) == 0) {
    throw std::runtime_error("the window could not be shown");
  }
  return window_surface(window);
}

// Decoding into the window's own format makes showing a frame a plain copy of rows; any other
// format is converted by SDL on every show.
PixelLayout decode_layout(const SDL_Surface& surface) {
  return layout_for(*surface.format).value_or(PixelLayout::kBgrx);
}

// The frame's top-left corner goes to the interior's; the interior and the window clip it.
void copy_frame_rows(const Picture& frame, const SurfaceGeometry& geometry, SDL_Surface& surface) {
  const int border = geometry.border();
  const int rows = std::min({geometry.visible_frame_rows(), frame.height, surface.h - border});
  const int columns = std::min({geometry.visible_frame_columns(), frame.width, surface.w - border});
  if (rows <= 0 || columns <= 0) return;
  if (SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) != 0) {
    throw SdlError("cannot draw into the window");
  }
  auto* pixels = static_cast<std::uint8_t*>(surface.pixels);
  for (int y = 0; y < rows; ++y) {
    std::uint8_t* target = pixels + static_cast<std::ptrdiff_t>(surface.pitch) * (y + border) +
                           kBytesPerPixel * border;
    std::memcpy(target, frame.row(y), kBytesPerPixel * columns);
  }
  if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
}

// The same placement for a window whose format no decoded layout matches.
void convert_frame(const Picture& frame, const SurfaceGeometry& geometry, SDL_Surface& surface) {
  SdlSurface source(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(frame.pixels.data()), frame.width, frame.height, 32,
      static_cast<int>(frame.pitch_bytes()), sdl_format_for(frame.layout)));
  if (!source) throw SdlError("cannot convert a frame for the window");
  SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE);
  const int border = geometry.border();
  SDL_Rect visible{0, 0, geometry.visible_frame_columns(), geometry.visible_frame_rows()};
  SDL_Rect interior{border, border, visible.w, visible.h};
  if (SDL_BlitSurface(source.get(), &visible, &surface, &interior) != 0) {
    throw SdlError("cannot draw a frame");
  }
}

// The display's refresh period: frames shown faster than this would never be seen.
Clock::duration refresh_period_of(SDL_Window* window) {
  SDL_DisplayMode mode{};
  int hertz = kDefaultRefreshHertz;
  if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) {
    hertz = mode.refresh_rate;
  }
  return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / hertz;
}

}  // namespace

SdlPlatform::SdlPlatform()
    : video_(system_),
      window_(create_hidden_window(system_)),
      geometry_(system_.display_scale()),
      surface_(show_window(window_.get(), system_, geometry_)),
      frames_(decode_layout(*surface_), geometry_.scale()),
      input_(system_.needs_native_events()),
      refresh_period_(refresh_period_of(window_.get())) {
  system_.start_typing();
  redraw();
}

void SdlPlatform::load_frame(int position) {
  frames_.load(position);
}

void SdlPlatform::show_frame(int position) {
  shown_position_ = position;
  if (!visible_) return;
  draw_frame();
  system_.present(*surface_);
}

void SdlPlatform::take_in_events(InputSink& input) {
  if (system_.termination_requested()) {
    input.handle(CloseRequest{});
    return;
  }
  SDL_PumpEvents();
  SDL_Event event;
  while (!input.has_quit() &&
         SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    if (event.type == SDL_WINDOWEVENT) take_in_window_event(event.window);
    if (event.type == SDL_SYSWMEVENT) take_in_native_event(event.syswm);
    if (const std::optional<InputEvent> urgent = input_.take_in(event)) input.handle(*urgent);
  }
}

void SdlPlatform::pump_events(InputSink& input) {
  take_in_events(input);
  for (const InputEvent& event : input_.drain(geometry_)) {
    if (input.has_quit()) break;
    input.handle(event);
  }
}

void SdlPlatform::take_in_window_event(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (visible_) redraw();
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      visible_ = true;
      redraw();
      break;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
      visible_ = false;
      break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      refresh_period_ = refresh_period_of(window_.get());
      break;
    default:
      break;
  }
}

void SdlPlatform::take_in_native_event(const SDL_SysWMEvent& event) {
  // The message is SDL's until the next pump, so only what it says is kept.
  const NativeEvent native = system_.translate(event);
  if (native.new_scale) rescale(*native.new_scale);
  if (native.left_release) input_.take_in_native_release(*native.left_release);
}

void SdlPlatform::redraw() {
  surface_ = window_surface(window_.get());
  draw_border();
  draw_frame();
  system_.present(*surface_);
}

// SDL clips each strip to the window, which shows the surface's top half only.
void SdlPlatform::draw_border() {
  for (const BorderStrip& strip : geometry_.border_strips()) {
    const SDL_Rect rect{strip.x, strip.y, strip.width, strip.height};
    SDL_FillRect(surface_, &rect, opaque_grey(*surface_->format, strip.grey));
  }
}

void SdlPlatform::draw_frame() {
  if (!shown_position_) {
    SDL_Rect interior{geometry_.border(), geometry_.border(), geometry_.visible_frame_columns(),
                      geometry_.visible_frame_rows()};
    SDL_FillRect(surface_, &interior, opaque_grey(*surface_->format, kBackgroundGrey));
    return;
  }
  const Picture& frame = frames_.at(*shown_position_);
  if (layout_for(*surface_->format) == frame.layout) {
    copy_frame_rows(frame, geometry_, *surface_);
  } else {
    convert_frame(frame, geometry_, *surface_);
  }
}

void SdlPlatform::rescale(double scale) {
  if (scale == geometry_.scale()) return;
  geometry_ = SurfaceGeometry(scale);
  SDL_SetWindowSize(window_.get(), geometry_.client_width(), geometry_.client_height());
  system_.fix_size(geometry_.client_width(), geometry_.client_height());
  frames_.rescale(scale);
  redraw();
}

}  // namespace tolmarin
