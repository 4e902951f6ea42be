// What /proc tells about another process: the CPU time it has used and the memory it holds.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace tolmarin::e2e {

struct CpuTime {
  // utime + stime from /proc/<pid>/stat, in whole clock ticks.
  std::chrono::nanoseconds ticked{0};
  // The sum of every thread's on-CPU time from schedstat, to the nanosecond; 0 if the kernel
  // keeps none.
  std::chrono::nanoseconds scheduled{0};
};

// Also readable once the process has ended, until it is reaped. Throws std::runtime_error once
// the process is gone.
CpuTime cpu_time(pid_t pid);

struct MemoryStatus {
  std::int64_t peak_resident_bytes = 0;  // VmHWM
  std::int64_t resident_bytes = 0;       // VmRSS
};

// A figure the kernel does not give stays 0. Throws std::runtime_error once the process is gone.
MemoryStatus memory_status(pid_t pid);

// VmRSS, the memory resident now. Throws std::runtime_error, also for an ended process.
std::int64_t resident_bytes(pid_t pid);

// A child of this process whose command name is `name`, e.g. the X server.
std::optional<pid_t> child_named(const std::string& name);

}  // namespace tolmarin::e2e
