// The window and its picture surface on SDL: shows frames and translates input into events.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "engine/platform.h"
#include "frames/frame_table.h"
#include "ui/sdl_handles.h"

namespace tolmarin {

class SdlPlatform final : public Platform {
 public:
  // Opens the window and returns once it is shown. Throws SdlError when no display shows it.
  SdlPlatform();

  void load_frame(int slot) override;
  void show_frame(int slot) override;
  void pump_events(InputSink& sink) override;
  void wait_steps(std::uint64_t steps) override;

 private:
  void dispatch(const SDL_Event& event, InputSink& sink);
  void dispatch_window_event(const SDL_WindowEvent& event, InputSink& sink);
  // The window surface goes stale when the window changes; this fetches it afresh and repaints.
  void redraw();
  void draw_border();
  void draw_frame();
  void update_window();

  SdlVideo video_;
  SdlWindow window_;
  SDL_Surface* surface_;  // owned by the window
  FrameTable frames_;     // pic
  std::optional<int> shown_slot_;
  // The release that ends a double-click makes no further click.
  bool release_ends_double_click_ = false;
};

}  // namespace tolmarin
