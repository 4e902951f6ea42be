// Brings up the server, the pointer and the viewer in the order the viewer's speed needs.
#include "tests/support/viewer_session.h"

#include <chrono>
#include <stdexcept>

namespace tolmarin::e2e {
namespace {

constexpr auto kWindowTimeout = std::chrono::seconds(15);

}  // namespace

ViewerSession::ViewerSession(const std::filesystem::path& viewer, std::string_view caption,
                             ScreenSize screen)
    : server_(screen), client_(server_.display_name()) {
  client_.move_pointer_on_screen(client_.screen_width() - 1, client_.screen_height() - 1);
  viewer_.emplace(viewer, server_.display_name());
  const std::optional<WindowId> shown =
      client_.wait_for_window(viewer_->pid(), caption, kWindowTimeout);
  if (!shown) {
    const std::optional<ExitStatus> status = viewer_->wait_for_exit(std::chrono::milliseconds(0));
    throw std::runtime_error("the viewer showed no window (" +
                             (status ? status->describe() : std::string("still running")) +
                             "); stderr: " + viewer_->stderr_text());
  }
  window_ = *shown;
}

}  // namespace tolmarin::e2e
