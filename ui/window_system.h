// What a window system provides to the SDL layer, beyond SDL itself. Each platform's folder
// (ui/x11/, ui/windows/, ui/web/) implements it, and CMake compiles exactly one of them.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

namespace tolmarin {

struct WindowPoint {
  int x;
  int y;
  bool operator==(const WindowPoint&) const = default;
};

// What one of the window system's own events says beyond what SDL makes of it.
struct NativeEvent {
  // The left button came up here, in window pixels. SDL places a release at the last pointer
  // position it took in, which is not always where the button came up: after a drag off the
  // window and straight back it can be one from before the return, and the click would be lost.
  std::optional<WindowPoint> left_release;
  // The window now shows on a display of this scale.
  std::optional<double> new_scale;
};

// Shows `line` to the user where the error stream alone may reach no one.
void show_error_notice(const std::string& line);

class WindowSystem {
 public:
  // Before SDL starts: makes the process ready for the window system and keeps SDL to it, so that
  // no other video driver is tried and complains when there is no display.
  WindowSystem();
  ~WindowSystem();
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  // Why SDL could not start, naming the display it tried.
  std::string no_display_reason() const;

  // Once the window exists, before it is shown. From then on a lost display, or the window
  // destroyed by another program, ends the process with one line, status 1, where the window
  // system can report them.
  void attach(SDL_Window* window);

  // Whether translate() needs SDL to pass the window system's own events on.
  bool needs_native_events() const;
  NativeEvent translate(const SDL_SysWMEvent& event) const;

  // The scale of the display the window is on, 1 at 96 dots per inch, in quarters from 1 to 4: a
  // setting of the desktop's, which the window is sized and its frames drawn for.
  double display_scale() const;

  // Keeps `width` x `height` as the window's only size and leaves its position to the window
  // manager. While the window is hidden, and again when its size changes.
  void fix_size(int width, int height);

  // From now on every key that types one of the program's characters reaches SDL's queue as
  // SDL_TEXTINPUT.
  void start_typing();

  // Puts the window's surface on the screen. Throws when it cannot.
  void present(const SDL_Surface& surface);

  // A request to end the process (SIGTERM, SIGINT) has come, which ends the program as closing its
  // window does.
  bool termination_requested() const;

  // The platform's own state, which only its folder's files see inside.
  struct Native;
  Native& native() { return *native_; }

 private:
  std::unique_ptr<Native> native_;
};

}  // namespace tolmarin
