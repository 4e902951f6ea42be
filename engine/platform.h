// The contract between the engine and a window system. Nothing here knows SDL.
#pragma once

#include <cstdint>
#include <variant>

#include "engine/playback.h"

namespace tolmarin {

// The quit key, which reaches the input as the character Escape types.
constexpr char kEscapeKey = '\x1b';

// Input as the picture surface delivers it, already in the surface's user units.
struct KeyPress {
  char character;
};
struct Click {};
struct DoubleClick {};
struct PointerMotion {
  float x;
  float y;
};
// The window system asked the window to close.
struct CloseRequest {};

using InputEvent = std::variant<KeyPress, Click, DoubleClick, PointerMotion, CloseRequest>;

// The input handlers and the playback state they write, as the loop and the platform see them.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void handle(const InputEvent& event) = 0;
  virtual bool has_quit() const = 0;
  virtual Playback& playback() = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;
  // Decodes frame `position` (0..23) so that it can be shown.
  virtual void load_frame(int position) = 0;
  // Puts frame `position` on the picture surface.
  virtual void show_frame(int position) = 0;
  // Hands every pending event to `sink` in order and returns; stops early once the sink quits.
  virtual void pump_events(InputSink& sink) = 0;
  // Waits until `steps` count steps after the previous frame's deadline. The window system is
  // served meanwhile: the picture is redrawn when it needs it, and a request to quit reaches
  // `sink` at once and ends the wait. All other input stays queued, in order, for pump_events.
  virtual void wait_steps(std::uint64_t steps, InputSink& sink) = 0;
};

}  // namespace tolmarin
