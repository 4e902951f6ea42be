// One Xvfb, a test connection to it and the viewer on it, with the viewer's window found.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "tests/support/viewer_launch.h"
#include "tests/support/viewer_process.h"
#include "tests/support/window_manager.h"
#include "tests/support/wine_server.h"
#include "tests/support/x_client.h"
#include "tests/support/x_server.h"

namespace tolmarin::e2e {

// A viewable window of `viewer`'s (by _NET_WM_PID, else by `caption`), once it shows. Throws
// std::runtime_error saying how the viewer ended and what it wrote when none appears in time.
WindowId wait_for_viewer_window(XClient& client, ViewerProcess& viewer, std::string_view caption);

class ViewerSession {
 public:
  // Starts the window manager and the Wine server the launch needs, parks the pointer in the
  // screen's far corner before the viewer starts, because any pointer motion over the window
  // changes its speed, then waits for a viewable window of the viewer's (by _NET_WM_PID, else by
  // `caption`). Throws std::runtime_error when none appears.
  ViewerSession(const ViewerLaunch& launch, std::string_view caption,
                ScreenSize screen = kDefaultScreen);
  // The same on a desktop scaled to `dots_per_inch` (96 is unscaled), set where the launch's
  // program reads it: Xft.dpi in the server's resources, or LogPixels in the Wine prefix. The
  // screen is large enough for a window at twice the size.
  ViewerSession(const ViewerLaunch& launch, std::string_view caption, int dots_per_inch);
  // The program run directly, with no window manager.
  ViewerSession(const std::filesystem::path& viewer, std::string_view caption,
                ScreenSize screen = kDefaultScreen);

  XServer& server() { return server_; }
  XClient& client() { return client_; }
  ViewerProcess& viewer() { return *viewer_; }
  WindowId window() const { return window_; }
  // Ends the viewer at once, as a crash would, and keeps the server and the connection for
  // viewers started apart from the session; viewer() and window() are gone with it.
  void end_viewer() { viewer_.reset(); }

 private:
  // Declared in the order they start; they end the other way round, the viewer first.
  XServer server_;
  XClient client_;
  std::optional<WindowManager> window_manager_;
  std::optional<WineServer> wine_server_;
  std::optional<WineDotsPerInch> wine_dots_per_inch_;
  std::optional<ViewerProcess> viewer_;
  WindowId window_ = 0;

  void start(const ViewerLaunch& launch, std::string_view caption,
             std::optional<int> dots_per_inch);
};

}  // namespace tolmarin::e2e
