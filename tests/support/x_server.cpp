// Xvfb started with -displayfd: it picks a free display itself and reports it once it listens,
// which spares both guessing numbers and polling for the socket.
#include "tests/support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/unique_fd.h"

namespace tolmarin::e2e {
namespace {

// kStartTimeout bounds the whole wait for Xvfb's display number; kStopGrace is the grace period
// handed to end_process.
constexpr auto kStartTimeout = std::chrono::seconds(15);
constexpr auto kStopGrace = std::chrono::seconds(2);
// The pipe's write end is mapped to this descriptor in the child, and the same number is passed
// after -displayfd.
constexpr int kDisplayFdInChild = 3;
// Far above the numbers servers on this machine take first.
constexpr int kFirstUnusedCandidate = 700;
constexpr int kLastUnusedCandidate = 999;

// Reads the display number line Xvfb writes when ready; empty if it died or took too long.
std::string read_display_number(int fd) {
  // One fixed deadline, so repeated polls and short reads all share the same budget.
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  std::string text;
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
    // A poll timeout or interruption loops back; the deadline check above then decides whether to
    // give up.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[32];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // Zero bytes means end of file: Xvfb exited and no write end is left open, which relies on the
    // parent closing its copy first.
    if (got <= 0) return {};
    text.append(buffer, static_cast<std::size_t>(got));
  }
  // "42\n" becomes "42"; anything after the first newline is dropped.
  return text.substr(0, text.find('\n'));
}

}  // namespace

XServer::XServer(ScreenSize screen_size) {
  int fds[2];
  // O_CLOEXEC keeps both raw ends from being inherited across exec.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  UniqueFd read_end(fds[0]);
  UniqueFd write_end(fds[1]);
  UniqueFd null_fd(open("/dev/null", O_RDWR | O_CLOEXEC));

  // The default screen gives "1024x768x24", a 24-bit depth.
  const std::string screen =
      std::to_string(screen_size.width) + "x" + std::to_string(screen_size.height) + "x24";
  pid_ = spawn_process({"Xvfb", "-displayfd", std::to_string(kDisplayFdInChild), "-screen", "0",
                        screen, "-nolisten", "tcp"},
                       current_environment(),
                       {{0, null_fd.get()},
                        {1, null_fd.get()},
                        {2, null_fd.get()},
                        {kDisplayFdInChild, write_end.get()}});
  // Without closing the parent's copy, a dead Xvfb would never produce end of file and the read
  // would wait out the full timeout.
  write_end.reset();

  const std::string number = read_display_number(read_end.get());
  if (number.empty()) {
    // Kills and reaps the child so a failed start leaves no Xvfb running.
    const ExitStatus status = end_process(pid_, SIGKILL, kStopGrace);
    pid_ = -1;
    throw std::runtime_error("Xvfb did not come up (" + status.describe() + ")");
  }
  display_name_ = ":" + number;
}

XServer::~XServer() {
  // SIGTERM lets the server shut down on its own; a pid of -1 after kill_now skips this.
  if (pid_ > 0) end_process(pid_, SIGTERM, kStopGrace);
}

void XServer::kill_now() {
  if (pid_ > 0) end_process(pid_, SIGKILL, kStopGrace);
  // Cleared so the destructor does not signal a reaped pid that may since have been reused.
  pid_ = -1;
}

std::string unused_display_name() {
  // A number counts as free when neither its socket nor its lock file exists; it may be taken
  // right after the check.
  for (int candidate = kFirstUnusedCandidate; candidate <= kLastUnusedCandidate; ++candidate) {
    const std::string number = std::to_string(candidate);
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + number) &&
        !std::filesystem::exists("/tmp/.X" + number + "-lock")) {
      return ":" + number;
    }
  }
  throw std::runtime_error("every candidate display number is taken");
}

}  // namespace tolmarin::e2e
