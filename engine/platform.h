// The contract between the engine and a window system. Nothing here knows SDL.
#pragma once

#include <variant>

#include "engine/pacing.h"

namespace tolmarin {

// The quit key, which reaches the input as the character Escape types.
constexpr char kEscapeKey = '\x1b';

// Input as the picture surface delivers it, already in the surface's user units.
struct KeyPress {
  char character;
  bool operator==(const KeyPress&) const = default;
};
struct Click {
  bool operator==(const Click&) const = default;
};
struct DoubleClick {
  bool operator==(const DoubleClick&) const = default;
};
struct PointerMotion {
  float x;
  float y;
  bool operator==(const PointerMotion&) const = default;
};
// The window system asked the window to close.
struct CloseRequest {
  bool operator==(const CloseRequest&) const = default;
};

using InputEvent = std::variant<KeyPress, Click, DoubleClick, PointerMotion, CloseRequest>;

// Where the platform delivers input: the input handlers.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void handle(const InputEvent& event) = 0;
  virtual bool has_quit() const = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;
  // Decodes frame `position` (0..23) so that it can be shown.
  virtual void load_frame(int position) = 0;
  // Puts frame `position` on the picture surface.
  virtual void show_frame(int position) = 0;
  // Takes in what the window system has and serves at once what cannot wait: the picture is
  // redrawn when it needs it, and a request to quit reaches `input`. Playback input stays queued,
  // in order, for pump_events.
  virtual void take_in_events(InputSink& input) = 0;
  // Takes in what the window system has, then hands the queued input to `input` in order; stops
  // early once it quits.
  virtual void pump_events(InputSink& input) = 0;
  // The shortest time between frames that the display can show.
  virtual Clock::duration refresh_period() const = 0;
};

}  // namespace tolmarin
