// Through the wineserver command, which finds the prefix's server itself.
#include "tests/support/wine_server.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"

namespace tolmarin::e2e {
namespace {

constexpr auto kCommandTimeout = std::chrono::seconds(15);
// How long the server outlives its last program. Ending it is this object's job; the limit only
// makes sure a test that was killed, and so never ended it, leaves no server running for good.
constexpr int kPersistSeconds = 10;
constexpr auto kKillGrace = std::chrono::seconds(2);
// What `wineserver -p` ends with when the prefix's server already runs.
constexpr int kAlreadyRunningStatus = 2;

// Runs `wineserver` with `option` and returns how it ended; a command that hangs is killed.
ExitStatus run_wineserver(const std::string& option) {
  const pid_t pid = spawn_silenced({"wineserver", option}, current_environment());
  if (std::optional<ExitStatus> status = wait_for_exit(pid, kCommandTimeout)) return *status;
  return end_process(pid, SIGKILL, kKillGrace);
}

// Runs Wine's registry editor through `loader` with `arguments`.
ExitStatus run_reg(std::vector<std::string> loader, const std::vector<std::string>& arguments) {
  loader.emplace_back("reg");
  loader.insert(loader.end(), arguments.begin(), arguments.end());
  const pid_t pid = spawn_silenced(loader, current_environment());
  if (std::optional<ExitStatus> status = wait_for_exit(pid, kCommandTimeout)) return *status;
  return end_process(pid, SIGKILL, kKillGrace);
}

constexpr const char* kDesktopKey = "HKCU\\Control Panel\\Desktop";

}  // namespace

WineDotsPerInch::WineDotsPerInch(std::vector<std::string> loader, int dots_per_inch)
    : loader_(std::move(loader)) {
  const ExitStatus status =
      run_reg(loader_, {"add", kDesktopKey, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                        std::to_string(dots_per_inch), "/f"});
  if (!status.succeeded()) {
    throw std::runtime_error("cannot set LogPixels in the Wine prefix (" + status.describe() + ")");
  }
}

WineDotsPerInch::~WineDotsPerInch() {
  run_reg(loader_, {"delete", kDesktopKey, "/v", "LogPixels", "/f"});
}

WineServer::WineServer() {
  const char* prefix = std::getenv("WINEPREFIX");
  if (prefix == nullptr || *prefix == '\0') {
    // Wine would otherwise make a prefix of its own in the home folder.
    throw std::runtime_error("WINEPREFIX is not set; scripts/wine-prefix.sh prints one");
  }
  const ExitStatus status = run_wineserver("--persistent=" + std::to_string(kPersistSeconds));
  // A server still lingering after a test that was killed is reused, and ended with this one.
  if (!status.succeeded() && !(status.exited && status.code == kAlreadyRunningStatus)) {
    throw std::runtime_error("wineserver --persistent failed (" + status.describe() +
                             ") for the prefix " + prefix);
  }
}

WineServer::~WineServer() {
  run_wineserver("--kill");
  run_wineserver("--wait");
}

}  // namespace tolmarin::e2e
