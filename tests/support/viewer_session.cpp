// Brings up the server, the pointer and the viewer in the order the viewer's speed needs.
#include "tests/support/viewer_session.h"

#include <chrono>
#include <stdexcept>

namespace tolmarin::e2e {
namespace {

// Allows time for a viewer under Wine or a memory checker to start.
constexpr auto kWindowTimeout = std::chrono::seconds(15);
constexpr ScreenSize kScaledDesktopScreen{1600, 1200};

}  // namespace

// Looks by pid first and by caption second on each poll, until kWindowTimeout runs out.
WindowId wait_for_viewer_window(XClient& client, ViewerProcess& viewer, std::string_view caption) {
  const std::optional<WindowId> shown =
      client.wait_for_window(viewer.pid(), caption, kWindowTimeout);
  if (!shown) {
    // A zero timeout only asks whether the viewer has already ended, so the message says how it
    // ended or that it still runs.
    const std::optional<ExitStatus> status = viewer.wait_for_exit(std::chrono::milliseconds(0));
    throw std::runtime_error("the viewer showed no window (" +
                             (status ? status->describe() : std::string("still running")) +
                             "); stderr: " + viewer.stderr_text());
  }
  return *shown;
}

ViewerSession::ViewerSession(const ViewerLaunch& launch, std::string_view caption,
                             ScreenSize screen)
    : server_(screen), client_(server_.display_name()) {
  // No scaling: neither Xft.dpi nor LogPixels is touched.
  start(launch, caption, std::nullopt);
}

ViewerSession::ViewerSession(const ViewerLaunch& launch, std::string_view caption,
                             int dots_per_inch)
    : server_(kScaledDesktopScreen), client_(server_.display_name()) {
  start(launch, caption, dots_per_inch);
}

void ViewerSession::start(const ViewerLaunch& launch, std::string_view caption,
                          std::optional<int> dots_per_inch) {
  // A launcher would only report a missing program in its own words, or not at all.
  if (!std::filesystem::exists(launch.program)) {
    throw std::runtime_error("no program " + launch.program.string());
  }
  // The window manager is started before the viewer, so the viewer's window is mapped with a
  // manager already holding the screen.
  if (!launch.window_manager.empty()) {
    window_manager_.emplace(launch.window_manager, server_.display_name(), client_);
  }
  // The Wine server comes up before LogPixels is written, and by member order the setting is
  // deleted before the server is ended.
  if (launch.under_wine()) wine_server_.emplace();
  if (dots_per_inch) {
    if (launch.under_wine()) {
      wine_dots_per_inch_.emplace(launch.launcher, *dots_per_inch);
    } else {
      // Replaces the server's whole resource string; 192 dots per inch gives "Xft.dpi:\t192\n".
      client_.set_resources("Xft.dpi:\t" + std::to_string(*dots_per_inch) + "\n");
    }
  }
  // The bottom-right pixel, e.g. (1599, 1199) on the 1600 by 1200 scaled desktop.
  client_.move_pointer_on_screen(client_.screen_width() - 1, client_.screen_height() - 1);
  viewer_.emplace(launch.program, server_.display_name(), launch.launcher);
  // Throws from here when no window appears, after the viewer was already started.
  window_ = wait_for_viewer_window(client_, *viewer_, caption);
}

ViewerSession::ViewerSession(const std::filesystem::path& viewer, std::string_view caption,
                             ScreenSize screen)
    : ViewerSession(ViewerLaunch{.program = viewer, .launcher = {}, .window_manager = {}}, caption,
                    screen) {}

}  // namespace tolmarin::e2e
