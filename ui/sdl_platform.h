// The window and its picture surface on SDL, shared by every platform: shows frames, serves the
// window and hands its input on.
#pragma once

#include <SDL.h>

#include <optional>

#include "engine/pacing.h"
#include "engine/platform.h"
#include "frames/frame_table.h"
#include "surface/surface_geometry.h"
#include "ui/input_translation.h"
#include "ui/sdl_handles.h"
#include "ui/window_system.h"

namespace tolmarin {

class SdlPlatform final : public Platform {
 public:
  // Opens the window and returns once it is shown. Throws when no display shows it.
  SdlPlatform();

  void load_frame(int position) override;
  void show_frame(int position) override;
  void take_in_events(InputSink& input) override;
  void pump_events(InputSink& input) override;
  Clock::duration refresh_period() const override { return refresh_period_; }

  WindowSystem& window_system() { return system_; }

 private:
  void take_in_window_event(const SDL_WindowEvent& event);
  void take_in_native_event(const SDL_SysWMEvent& event);
  // The window surface goes stale when the window changes; this fetches it afresh and repaints.
  void redraw();
  // The display's scale changed: the window and its frames are made for the new one.
  void rescale(double scale);
  void draw_border();
  void draw_frame();

  WindowSystem system_;  // first: it readies the process before anything else starts
  SdlVideo video_;
  SdlWindow window_;
  SurfaceGeometry geometry_;
  SDL_Surface* surface_;  // owned by the window
  FrameTable frames_;
  InputTranslation input_;
  Clock::duration refresh_period_;
  std::optional<int> shown_position_;
  // Nothing is drawn while the window is hidden or minimised; it is redrawn when it shows again.
  bool visible_ = true;
};

}  // namespace tolmarin
