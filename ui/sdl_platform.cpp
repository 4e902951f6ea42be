// SDL window, drawing and event translation for the picture surface.
#include "ui/sdl_platform.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "engine/illustration.h"
#include "engine/key_bindings.h"
#include "engine/pacing.h"
#include "surface/surface_geometry.h"
#include "ui/display_connection.h"
#include "ui/native_release.h"
#include "ui/sdl_pixel_layout.h"
#include "ui/typing.h"
#include "ui/window_icon.h"
#include "ui/window_placement.h"
#include "ui/window_update.h"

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
SdlWindow create_hidden_window() {
  // Without this SDL probes OpenGL for the window surface, costing time and memory at start-up.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  check_driver_shows_windows();
  SdlWindow window(SDL_CreateWindow(kCaption, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    kClientWidthPixels, kClientHeightPixels, SDL_WINDOW_HIDDEN));
  if (!window) throw SdlError("cannot open the window");
  // Before it is shown: from then on another client can destroy it.
  end_process_on_display_failure(window.get());
  set_window_icon(window.get());
  return window;
}

SDL_Surface* window_surface(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) throw SdlError("cannot draw into the window");
  return surface;
}

// Not resizable, so the window manager is told minimum size = maximum size.
SDL_Surface* show_window(SDL_Window* window, const SurfaceGeometry& geometry) {
  SDL_SetWindowSize(window, geometry.client_width(), geometry.client_height());
  leave_placement_to_window_manager(window, geometry.client_width(), geometry.client_height());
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

bool inside_client(const SurfaceGeometry& geometry, int x, int y) {
  return x >= 0 && y >= 0 && x < geometry.client_width() && y < geometry.client_height();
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
Clock::duration refresh_period(SDL_Window* window) {
  SDL_DisplayMode mode{};
  int hertz = kDefaultRefreshHertz;
  if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) {
    hertz = mode.refresh_rate;
  }
  return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / hertz;
}

bool is_quit_request(const SDL_Event& event) {
  return event.type == SDL_QUIT ||
         (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

bool is_escape(const SDL_Event& event) {
  return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE;
}

// What the event pump hands to the input handlers; keys arrive as the text they type.
bool is_playback_input(const SDL_Event& event) {
  switch (event.type) {
    case SDL_TEXTINPUT:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
      return true;
    default:
      return false;
  }
}

bool is_left_release(const SDL_Event& event) {
  return event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT;
}

SDL_Event left_release_at(WindowPoint point) {
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONUP;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = SDL_RELEASED;
  event.button.x = point.x;
  event.button.y = point.y;
  return event;
}

}  // namespace

SdlPlatform::SdlPlatform()
    : window_(create_hidden_window()),
      geometry_(display_scale(window_.get())),
      surface_(show_window(window_.get(), geometry_)),
      frames_(decode_layout(*surface_), geometry_.scale()),
      event_wait_(window_.get(), signals_),
      pacer_(refresh_period(window_.get())),
      native_releases_(take_native_events(window_.get())) {
  start_typing(window_.get());
  redraw();
}

void SdlPlatform::load_frame(int position) {
  frames_.load(position);
}

void SdlPlatform::show_frame(int position) {
  shown_position_ = position;
  if (!visible_) return;
  draw_frame();
  update_window();
}

void SdlPlatform::wait_steps(std::uint64_t steps, InputSink& sink) {
  const Clock::time_point deadline = next_deadline(steps);
  while (!wait_over(deadline, sink)) event_wait_.until(deadline);
}

Clock::time_point SdlPlatform::next_deadline(std::uint64_t steps) {
  return pacer_.next_deadline(Clock::now(), steps);
}

bool SdlPlatform::wait_over(Clock::time_point deadline, InputSink& sink) {
  take_in_events(sink);
  return sink.has_quit() || Clock::now() >= deadline;
}

void SdlPlatform::pump_events(InputSink& sink) {
  take_in_events(sink);
  while (!sink.has_quit() && !queued_.empty()) {
    const SDL_Event event = queued_.front();
    queued_.pop_front();
    dispatch(event, sink);
  }
}

void SdlPlatform::take_in_events(InputSink& sink) {
  if (signals_.arrived()) {
    sink.handle(CloseRequest{});
    return;
  }
  SDL_PumpEvents();
  SDL_Event event;
  while (!sink.has_quit() &&
         SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    take_in(event, sink);
  }
}

void SdlPlatform::take_in(const SDL_Event& event, InputSink& sink) {
  if (is_quit_request(event)) {
    sink.handle(CloseRequest{});
  } else if (is_escape(event)) {
    sink.handle(KeyPress{kEscapeKey});
  } else if (event.type == SDL_WINDOWEVENT) {
    take_in_window_event(event.window);
  } else if (event.type == SDL_SYSWMEVENT) {
    check_window_not_destroyed(event.syswm);
    if (const std::optional<double> scale = scale_change(event.syswm)) rescale(*scale);
    // The message is SDL's until the next pump, so only the position is kept.
    if (const std::optional<WindowPoint> at = native_left_release(event.syswm)) {
      queued_.push_back(left_release_at(*at));
    }
  } else if (native_releases_ && is_left_release(event)) {
    // The window system's own release, just before or after it, says where it happened.
  } else if (is_playback_input(event)) {
    queued_.push_back(event);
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
      pacer_.set_shortest_period(refresh_period(window_.get()));
      break;
    case SDL_WINDOWEVENT_LEAVE:
      // SDL reports leaving as a motion to the edge pixel nearest the exit; the pointer is no
      // longer over the picture, so that motion sets no speed.
      if (!queued_.empty() && queued_.back().type == SDL_MOUSEMOTION &&
          queued_.back().motion.state == 0) {
        queued_.pop_back();
      }
      break;
    default:
      break;
  }
}

void SdlPlatform::dispatch(const SDL_Event& event, InputSink& sink) {
  switch (event.type) {
    case SDL_TEXTINPUT:
      // Every byte of a character beyond ASCII is above 0x7F, so none is taken for a bound key.
      for (const char* c = event.text.text; *c != '\0' && !sink.has_quit(); ++c) {
        if (is_bound_key(*c)) sink.handle(KeyPress{*c});
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL counts the clicks as it takes the presses in, which the wait does as they arrive.
      if (event.button.button == SDL_BUTTON_LEFT && event.button.clicks % 2 == 0) {
        release_ends_double_click_ = true;
        sink.handle(DoubleClick{});
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) break;
      if (release_ends_double_click_) {
        release_ends_double_click_ = false;
      } else if (inside_client(geometry_, event.button.x, event.button.y)) {
        sink.handle(Click{});
      }
      break;
    case SDL_MOUSEMOTION: {
      // While a button is held SDL captures the pointer, so this also runs outside the window.
      const UserPoint p = geometry_.to_user_units(event.motion.x, event.motion.y);
      sink.handle(PointerMotion{p.x, p.y});
      break;
    }
    default:
      break;
  }
}

void SdlPlatform::redraw() {
  surface_ = window_surface(window_.get());
  draw_border();
  draw_frame();
  update_window();
}

void SdlPlatform::draw_border() {
  const int width = std::min(surface_->w, geometry_.client_width());
  const int height = std::min(surface_->h, geometry_.client_height());
  const int border = geometry_.border();
  const int right_strip = width - border;
  for (int y = 0; y < height; ++y) {
    // Only the strips along the edges can be border; the interior is left to the frame.
    const bool edge_row = y < border;
    for (int x = 0; x < width; ++x) {
      if (!edge_row && x == border) x = right_strip;
      const auto grey = geometry_.border_grey(x, y);
      if (!grey) continue;
      SDL_Rect pixel{x, y, 1, 1};
      SDL_FillRect(surface_, &pixel, opaque_grey(*surface_->format, *grey));
    }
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
  leave_placement_to_window_manager(window_.get(), geometry_.client_width(),
                                    geometry_.client_height());
  // The frames loaded so far, made afresh for the new size; the rest follow as before.
  FrameTable rescaled(frames_.layout(), scale);
  for (int position = 0; position < kFrameCount; ++position) {
    if (frames_.loaded(position)) rescaled.load(position);
  }
  frames_ = std::move(rescaled);
  redraw();
}

void SdlPlatform::update_window() {
  update_window_surface(window_.get(), *surface_);
}

}  // namespace tolmarin
