// Runs the viewer with its stderr in a memfd the test reads back at any time.
#include "tests/support/viewer_process.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace tolmarin::e2e {
namespace {

// The grace the destructor hands to end_process together with SIGKILL.
constexpr auto kKillGrace = std::chrono::seconds(2);

}  // namespace

ViewerProcess::ViewerProcess(const std::filesystem::path& executable,
                             const std::string& display_name, std::vector<std::string> launcher)
    : stderr_(memfd_create("viewer-stderr", MFD_CLOEXEC)) {
  if (!stderr_.valid()) throw std::runtime_error("memfd_create failed");
  // Standard input is /dev/null, so the viewer never reads from the test's terminal.
  UniqueFd null_fd(open("/dev/null", O_RDONLY | O_CLOEXEC));
  std::vector<std::string> environment =
      environment_with(current_environment(), "DISPLAY", display_name);
  environment = environment_with(std::move(environment), "WAYLAND_DISPLAY", "");
  // The launcher's words come first and the program last, e.g. {"wine"} and "viewer.exe" become
  // "wine viewer.exe".
  std::vector<std::string> argv = std::move(launcher);
  argv.push_back(executable.string());
  pid_ = spawn_process(argv, environment, {{0, null_fd.get()}, {2, stderr_.get()}});
}

ViewerProcess::~ViewerProcess() {
  if (!status_) end_process(pid_, SIGKILL, kKillGrace);
}

std::optional<ExitStatus> ViewerProcess::wait_for_exit(std::chrono::milliseconds timeout) {
  // The first status seen is kept: once the child is reaped its pid can no longer be waited on, so
  // later calls return the kept one.
  if (!status_) status_ = e2e::wait_for_exit(pid_, timeout);
  return status_;
}

std::string ViewerProcess::stderr_text() const {
  std::string text;
  char buffer[4096];
  off_t offset = 0;
  for (;;) {
    // pread reads from its own offset and leaves the file position alone, which the viewer shares
    // through the same open file and keeps writing at; the loop ends at end of file or on an
    // error.
    const ssize_t got = pread(stderr_.get(), buffer, sizeof buffer, offset);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    offset += got;
  }
  return text;
}

}  // namespace tolmarin::e2e
