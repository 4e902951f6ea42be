// A connection to an X server that finds, reads and drives another program's window through
// Xlib and XTest. Xlib's own types and macros stay in the .cpp.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/point.h"
#include "tests/support/rgb_image.h"

namespace tolmarin::e2e {

using WindowId = unsigned long;  // an X Window

struct WindowGeometry {
  int root_x = 0;  // client area origin on the screen
  int root_y = 0;
  int width = 0;
  int height = 0;
};

// The WM_NORMAL_HINTS sizes; a size is present only if its flag is set.
struct SizeHints {
  std::optional<int> min_width, min_height;
  std::optional<int> max_width, max_height;
};

class XClient {
 public:
  // Throws std::runtime_error if the display cannot be opened or lacks XTest.
  explicit XClient(const std::string& display_name);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  int screen_width() const;
  int screen_height() const;

  // A window manager has taken the screen (it owns the WM_S0 selection).
  bool window_manager_running();

  // A viewable window owned by `pid` (by _NET_WM_PID), searched through the whole tree.
  std::optional<WindowId> find_window_of(pid_t pid);
  // A viewable window whose WM_NAME is exactly `caption`.
  std::optional<WindowId> find_window_named(std::string_view caption);
  // Polls for find_window_of(pid), then find_window_named(caption), until `timeout`.
  std::optional<WindowId> wait_for_window(pid_t pid, std::string_view caption,
                                          std::chrono::milliseconds timeout);

  // The raw bytes of an 8-bit text property such as "WM_NAME" or "_NET_WM_NAME".
  std::optional<std::string> text_property(WindowId window, std::string_view property);
  std::optional<WindowGeometry> geometry(WindowId window);
  std::optional<SizeHints> normal_hints(WindowId window);
  // The atom names listed in WM_PROTOCOLS.
  std::vector<std::string> wm_protocols(WindowId window);

  // The window's whole client area, or nothing if it cannot be read (e.g. it is gone).
  std::optional<RgbImage> grab(WindowId window);

  // Gives `window` the keyboard focus, as a window manager would on activation.
  void focus(WindowId window);
  std::optional<WindowId> focused_window();

  // Where the pointer is on the screen.
  Point pointer();
  void move_pointer_on_screen(int root_x, int root_y);
  // Moves to (x, y) in the window's client coordinates.
  void move_pointer_in(WindowId window, int x, int y);
  void click(unsigned button = 1);
  // Half a click each, for drags with the button held.
  void press_button(unsigned button = 1);
  void release_button(unsigned button = 1);
  // Presses and releases the key of a keysym named as in XStringToKeysym ("plus", "KP_Add",
  // "Escape"), holding Shift when the keymap puts it on the shifted level. False if the keymap
  // has no such key.
  bool type_key(std::string_view keysym_name);

  // Sends the WM_DELETE_WINDOW message a window manager sends when the user closes a window.
  void send_close_request(WindowId window);
  // Sends the _NET_WM_PING a window manager uses to tell a live client from a hung one, and
  // waits for the answer on the root window. False if none came within `timeout`.
  bool ping(WindowId window, std::chrono::milliseconds timeout);

  // A plain black window of this client's over the given part of the screen, mapped above the
  // others, as another program's window covering the viewer would be.
  WindowId cover(int root_x, int root_y, int width, int height);
  void destroy(WindowId window);
  // Replaces the root window's RESOURCE_MANAGER property, the X resources desktops set (such as
  // Xft.dpi for their scale), with `resources`, one "name:\tvalue" a line.
  void set_resources(std::string_view resources);

  // Waits until the server has handled everything sent so far.
  void sync();

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace tolmarin::e2e
