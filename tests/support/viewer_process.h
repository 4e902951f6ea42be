// The viewer running as a child process on a given X display, with its stderr kept.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/unique_fd.h"

namespace tolmarin::e2e {

class ViewerProcess {
 public:
  // Starts `executable` with DISPLAY set to `display_name` and no Wayland display, so that the
  // window surely goes to that X server; through `launcher` (a program and its arguments, such
  // as a memory checker) when one is given. Throws std::runtime_error.
  ViewerProcess(const std::filesystem::path& executable, const std::string& display_name,
                std::vector<std::string> launcher = {});
  // Kills the viewer if it still runs.
  ~ViewerProcess();
  ViewerProcess(const ViewerProcess&) = delete;
  ViewerProcess& operator=(const ViewerProcess&) = delete;

  pid_t pid() const { return pid_; }

  // The status once the viewer has ended, or nothing if it still runs after `timeout`.
  std::optional<ExitStatus> wait_for_exit(std::chrono::milliseconds timeout);
  bool running() { return !wait_for_exit(std::chrono::milliseconds(0)).has_value(); }

  // Everything the viewer wrote to stderr so far.
  std::string stderr_text() const;

 private:
  UniqueFd stderr_;  // an in-memory file, so a chatty child never blocks on a full pipe
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
};

}  // namespace tolmarin::e2e
