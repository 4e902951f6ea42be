// The process made safe to run under X however it was started: standard streams that exist, and
// termination signals that a wait can watch.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "ui/target_platform.h"
#include "ui/x11/native.h"

namespace tolmarin {
namespace {

constexpr int kStandardDescriptors = 3;
constexpr int kSignals[] = {SIGTERM, SIGINT};

// A signal handler can reach nothing but process-wide state; these two are the only such state.
std::atomic<int> pipe_write_fd{-1};
std::atomic<bool> signal_arrived{false};

void on_signal(int) {
  const int saved_errno = errno;
  signal_arrived.store(true);
  const char byte = 1;
  // The pipe is non-blocking: when it is full the wait is already woken.
  [[maybe_unused]] const ssize_t written = write(pipe_write_fd.load(), &byte, 1);
  errno = saved_errno;
}

}  // namespace

// With a standard descriptor closed, the next file opened would take its number, and whatever is
// written to "stderr" would go into it: the X connection, as protocol bytes.
void make_standard_streams_safe() {
  // Lower descriptors are open by the time each is reached, so open() hands out this very one.
  for (int fd = 0; fd < kStandardDescriptors; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // Left closed if even /dev/null cannot be opened; nothing better can take its place.
      // NOLINTNEXTLINE(android-cloexec-open): it must survive as the standard stream it stands for.
      static_cast<void>(open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY));
    }
  }
  // A write to a closed pipe, such as an error stream whose reader went away, fails with EPIPE
  // instead of ending the process with a status no one documented.
  std::signal(SIGPIPE, SIG_IGN);
}

TerminationSignals::TerminationSignals() {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  read_fd_ = fds[0];
  write_fd_ = fds[1];
  pipe_write_fd.store(write_fd_);
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal_number : kSignals) sigaction(signal_number, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  for (int signal_number : kSignals) signal(signal_number, SIG_DFL);
  pipe_write_fd.store(-1);
  close(read_fd_);
  close(write_fd_);
}

bool TerminationSignals::arrived() const {
  return signal_arrived.load();
}

}  // namespace tolmarin
