// The window and its picture surface on SDL: shows frames and translates input into events.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <optional>

#include "engine/pacing.h"
#include "engine/platform.h"
#include "frames/frame_table.h"
#include "surface/surface_geometry.h"
#include "ui/event_wait.h"
#include "ui/sdl_handles.h"
#include "ui/termination_signals.h"

namespace tolmarin {

class SdlPlatform final : public Platform {
 public:
  // Opens the window and returns once it is shown. Throws when no display shows it.
  SdlPlatform();

  void load_frame(int position) override;
  void show_frame(int position) override;
  void pump_events(InputSink& sink) override;
  void wait_steps(std::uint64_t steps, InputSink& sink) override;

  // The wait in two halves, for a platform whose timer calls back instead of blocking.
  // The deadline `steps` count steps after the previous frame's.
  Clock::time_point next_deadline(std::uint64_t steps);
  // Takes in what the window system has, serving at once what cannot wait; true once the wait
  // for `deadline` is over, because it has passed or the sink has quit.
  bool wait_over(Clock::time_point deadline, InputSink& sink);

 private:
  // Moves every event SDL has into our queue, serving at once what cannot wait.
  void take_in_events(InputSink& sink);
  void take_in(const SDL_Event& event, InputSink& sink);
  void take_in_window_event(const SDL_WindowEvent& event);
  void dispatch(const SDL_Event& event, InputSink& sink);
  // The window surface goes stale when the window changes; this fetches it afresh and repaints.
  void redraw();
  // The display's scale changed: the window and its frames are made for the new one.
  void rescale(double scale);
  void draw_border();
  void draw_frame();
  void update_window();

  TerminationSignals signals_;
  SdlVideo video_;
  SdlWindow window_;
  SurfaceGeometry geometry_;
  SDL_Surface* surface_;  // owned by the window
  FrameTable frames_;
  EventWait event_wait_;
  FramePacer pacer_;
  // Playback input in the order it came, for the event pump after the wait.
  std::deque<SDL_Event> queued_;
  std::optional<int> shown_position_;
  // Nothing is drawn while the window is hidden or minimised; it is redrawn when it shows again.
  bool visible_ = true;
  // Left releases are taken from the window system's own events, which say where they happened.
  bool native_releases_;
  // The release that ends a double-click makes no further click.
  bool release_ends_double_click_ = false;
};

}  // namespace tolmarin
