// SDL's input events turned into the controls' events: which arrive at once, which wait for the
// event pump, and what each one means on the picture surface.
#pragma once

#include <SDL.h>

#include <deque>
#include <optional>
#include <vector>

#include "engine/platform.h"
#include "surface/surface_geometry.h"
#include "ui/window_system.h"

namespace tolmarin {

class InputTranslation {
 public:
  // `native_releases`: left releases come from the window system's own events, which say where
  // they happened (take_in_native_release), and SDL's own left releases are dropped.
  explicit InputTranslation(bool native_releases) : native_releases_(native_releases) {}

  // Takes in one of SDL's events as it arrives. Returns the input that cannot wait for the pump
  // (a request to quit, Escape); playback input is queued. Window events other than the pointer
  // leaving, and the window system's own events, are not input and are left to the caller.
  std::optional<InputEvent> take_in(const SDL_Event& event);
  // A left release where the window system saw it.
  void take_in_native_release(WindowPoint point);

  // The queued input as the controls' events, in order, positions in `geometry`'s user units.
  // Empties the queue.
  std::vector<InputEvent> drain(const SurfaceGeometry& geometry);

 private:
  void translate(const SDL_Event& event, const SurfaceGeometry& geometry,
                 std::vector<InputEvent>& out);

  bool native_releases_;
  // Playback input in the order it came, for the event pump after the wait.
  std::deque<SDL_Event> queued_;
  // The release that ends a double-click makes no further click.
  bool release_ends_double_click_ = false;
};

}  // namespace tolmarin
