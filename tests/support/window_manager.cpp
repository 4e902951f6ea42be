/*
 * Starts a window manager as a silenced child on the given display and polls every 10 ms until the
 * shared XClient sees the manager selection owned. If the child exits, or 15 seconds pass first, a
 * still-running child is killed and construction throws with how it ended. The destructor asks a
 * started manager to end with SIGTERM, allowing two seconds.
 */
#include "tests/support/window_manager.h"

#include <chrono>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <thread>

#include "tests/support/child_process.h"

namespace tolmarin::e2e {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(15);
constexpr auto kPollInterval = std::chrono::milliseconds(10);
constexpr auto kStopGrace = std::chrono::seconds(2);

}  // namespace

WindowManager::WindowManager(const std::string& program, const std::string& display_name,
                             XClient& client) {
  pid_ =
      spawn_silenced({program}, environment_with(current_environment(), "DISPLAY", display_name));
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (!client.window_manager_running()) {
    const std::optional<ExitStatus> status = wait_for_exit(pid_, std::chrono::milliseconds(0));
    // The exit check comes first, so a manager that died is reported with its exit status and not
    // merely as a timeout.
    if (status || std::chrono::steady_clock::now() >= deadline) {
      const std::string what = status ? status->describe() : std::string("still starting");
      if (!status) end_process(pid_, SIGKILL, kStopGrace);
      pid_ = -1;
      std::string message = program;
      message += " did not manage the screen (" + what + ")";
      throw std::runtime_error(message);
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

WindowManager::~WindowManager() {
  if (pid_ > 0) end_process(pid_, SIGTERM, kStopGrace);
}

}  // namespace tolmarin::e2e
