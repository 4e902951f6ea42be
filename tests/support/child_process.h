// Starting, waiting for and ending the child processes the tests run.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tolmarin::e2e {

// How a child ended.
struct ExitStatus {
  bool exited = false;  // ended through exit(); otherwise killed by `signal`
  int code = 0;
  int signal = 0;

  bool succeeded() const { return exited && code == 0; }
  bool failed_cleanly() const { return exited && code != 0; }
  std::string describe() const;
};

// The child gets `parent_fd` as its descriptor `child_fd`.
struct Redirect {
  int child_fd;
  int parent_fd;
};

// The current environment with `name` set to `value`, or removed when `value` is empty.
std::vector<std::string> environment_with(std::vector<std::string> environment,
                                          const std::string& name, const std::string& value);
std::vector<std::string> current_environment();

// Starts argv[0] (looked up in PATH). Descriptors not redirected are inherited only if they lack
// close-on-exec. Throws std::runtime_error when the program cannot be started.
pid_t spawn_process(const std::vector<std::string>& argv,
                    const std::vector<std::string>& environment,
                    const std::vector<Redirect>& redirects);

// spawn_process with the child's standard input, output and error on /dev/null, for helpers whose
// chatter nobody reads.
pid_t spawn_silenced(const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment);

// The child's status once it has ended, or nothing if it still runs after `timeout`.
std::optional<ExitStatus> wait_for_exit(pid_t pid, std::chrono::milliseconds timeout);

// True once the child has ended, which leaves it unreaped so that /proc still describes it; false
// if it still runs after `timeout`.
bool wait_for_end_unreaped(pid_t pid, std::chrono::milliseconds timeout);

// Sends `signal`, then SIGKILL if the child outlives `grace`, and reaps it.
ExitStatus end_process(pid_t pid, int signal, std::chrono::milliseconds grace);

}  // namespace tolmarin::e2e
