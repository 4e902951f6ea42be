// SDL's X11 window surface lives in a System V shared-memory segment that it creates with mode
// 0777, so any local user could read the picture or write into it. Every shmget of this process
// comes here first and keeps the segment to our own user.
#include <dlfcn.h>
#include <sys/shm.h>

#include <cerrno>

#include "ui/target_platform.h"

namespace {

constexpr int kPermissionBits = 0777;
constexpr int kOwnerReadWrite = 0600;

using Shmget = int (*)(key_t, size_t, int);

}  // namespace

extern "C" int shmget(key_t key, size_t size,
                      int shmflg) {  // NOLINT(readability-inconsistent-declaration-parameter-name):
                                     // glibc names the flags shmflg
  static const auto system_shmget = reinterpret_cast<Shmget>(dlsym(RTLD_NEXT, "shmget"));
  if (system_shmget == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return system_shmget(key, size, (shmflg & ~kPermissionBits) | (shmflg & kOwnerReadWrite));
}
