// Child processes through posix_spawn, so nothing runs between fork and exec in the test process.
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "tests/support/unique_fd.h"

// POSIX defines environ but no standard header declares it, so it is declared here for
// current_environment.
extern char** environ;

namespace tolmarin::e2e {
namespace {

// How long the waiting loops sleep between their non-blocking checks.
constexpr auto kReapPollInterval = std::chrono::milliseconds(5);
// Descriptors handed to a child are first moved at or above this, so that one dup2 onto a low
// number cannot overwrite a descriptor another redirect still reads from.
constexpr int kFirstSafeFd = 10;

// Owns the file actions, so they are destroyed on every way out of spawn_process, including the
// throws.
class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
};

// The pointers borrow from `strings`, which must outlive the result. The trailing null ends the
// array as exec expects, and the const_cast is needed because posix_spawn takes char* arrays.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
  std::vector<char*> result;
  result.reserve(strings.size() + 1);
  for (const std::string& s : strings) result.push_back(const_cast<char*>(s.c_str()));
  result.push_back(nullptr);
  return result;
}

ExitStatus status_from(int raw) {
  if (WIFEXITED(raw)) return {.exited = true, .code = WEXITSTATUS(raw)};
  // A raw status that is neither an exit nor a signal yields exited false with signal 0.
  return {.exited = false, .signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0};
}

}  // namespace

std::string ExitStatus::describe() const {
  if (exited) return "exit status " + std::to_string(code);
  return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

std::vector<std::string> current_environment() {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) result.emplace_back(*entry);
  return result;
}

std::vector<std::string> environment_with(std::vector<std::string> environment,
                                          const std::string& name, const std::string& value) {
  const std::string prefix = name + "=";
  // Every existing entry for the name is removed first, so {"PATH=/a", "PATH=/b"} with value "/c"
  // leaves the single entry "PATH=/c".
  std::erase_if(environment, [&](const std::string& e) { return e.starts_with(prefix); });
  if (!value.empty()) environment.push_back(prefix + value);
  return environment;
}

pid_t spawn_process(const std::vector<std::string>& argv,
                    const std::vector<std::string>& environment,
                    const std::vector<Redirect>& redirects) {
  std::vector<UniqueFd> moved;
  SpawnActions actions;
  for (const Redirect& r : redirects) {
    // The copy lands on the lowest free number at or above kFirstSafeFd. Its close-on-exec flag
    // keeps the copy out of the child, while the dup2 target the child receives does not carry the
    // flag.
    moved.emplace_back(fcntl(r.parent_fd, F_DUPFD_CLOEXEC, kFirstSafeFd));
    if (!moved.back().valid())
      throw std::runtime_error("cannot duplicate a descriptor for a child");
  }
  // Every copy exists before any dup2 is queued, so swapped redirects such as {1 from 2, 2 from 1}
  // read the high copies rather than a low number an earlier dup2 has already replaced.
  for (std::size_t i = 0; i < redirects.size(); ++i) {
    posix_spawn_file_actions_adddup2(actions.get(), moved[i].get(), redirects[i].child_fd);
  }
  std::vector<char*> args = c_strings(argv);
  std::vector<char*> env = c_strings(environment);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, args[0], actions.get(), nullptr, args.data(), env.data());
  // posix_spawnp returns an error number instead of setting errno, hence strerror(error).
  if (error != 0) {
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
  }
  return pid;
}

pid_t spawn_silenced(const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment) {
  const UniqueFd null_fd(open("/dev/null", O_RDWR | O_CLOEXEC));
  // One /dev/null descriptor serves all three standard streams. Its close-on-exec flag keeps the
  // original out of the child.
  return spawn_process(argv, environment,
                       {{0, null_fd.get()}, {1, null_fd.get()}, {2, null_fd.get()}});
}

std::optional<ExitStatus> wait_for_exit(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int raw = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so the loop can check the
    // deadline. EINTR just retries.
    const pid_t done = waitpid(pid, &raw, WNOHANG);
    if (done == pid) return status_from(raw);
    if (done < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(kReapPollInterval);
  }
}

bool wait_for_end_unreaped(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    siginfo_t info{};
    // WNOWAIT reports the ended child without reaping it, so its pid stays valid until a later
    // wait. With WNOHANG and no child ended, si_pid stays 0 in the zeroed info, hence the
    // comparison with pid.
    const int done = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    if (done == 0 && info.si_pid == pid) return true;
    if (done < 0 && errno != EINTR) throw std::runtime_error("waitid failed");
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kReapPollInterval);
  }
}

ExitStatus end_process(pid_t pid, int signal, std::chrono::milliseconds grace) {
  kill(pid, signal);
  if (auto status = wait_for_exit(pid, grace)) return *status;
  // SIGKILL cannot be caught, so the blocking waitpid that follows returns once the child is gone,
  // retrying only on EINTR.
  kill(pid, SIGKILL);
  int raw = 0;
  while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  return status_from(raw);
}

}  // namespace tolmarin::e2e
