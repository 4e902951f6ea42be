// A launcher may start the program with descriptors 0, 1 and 2 closed. The next file opened would
// then take one of them, and whatever is written to "stderr" would go into it: the X connection,
// as protocol bytes. So each closed one is opened on /dev/null first.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "ui/standard_streams.h"
#include "ui/target_platform.h"

namespace tolmarin {

void make_standard_streams_safe() {
  constexpr int kStandardDescriptors = 3;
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

}  // namespace tolmarin
