// One implementation per platform: ui/native_release_<platform>.cpp.
// Where the window system saw the left button released. SDL places a release at the last
// pointer position it took in, which is not always where the button came up: after a drag off
// the window and straight back it can be one from before the return, and the click is lost.
#pragma once

#include <SDL.h>

#include <optional>

namespace tolmarin {

struct WindowPoint {
  int x;
  int y;
};

// Asks SDL to pass the window system's own events on; false where it cannot (then SDL's release
// events are all there is).
bool take_native_events(SDL_Window* window);

// The release's position in window pixels when `event` is a left-button release.
std::optional<WindowPoint> native_left_release(const SDL_SysWMEvent& event);

}  // namespace tolmarin
