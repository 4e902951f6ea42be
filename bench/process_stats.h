// What /proc tells about another process: its CPU time and its resident memory.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace tolmarin::bench {

struct CpuTime {
  // utime + stime from /proc/<pid>/stat, in whole clock ticks.
  std::chrono::nanoseconds ticked{0};
  // The sum of every thread's on-CPU time from schedstat, to the nanosecond; 0 if the kernel
  // keeps none.
  std::chrono::nanoseconds scheduled{0};
};

// Throws std::runtime_error once the process is gone.
CpuTime cpu_time(pid_t pid);

struct MemoryStatus {
  std::int64_t peak_resident_bytes = 0;  // VmHWM
  std::int64_t resident_bytes = 0;       // VmRSS
};

MemoryStatus memory_status(pid_t pid);

// A child of this process whose command name is `name`, e.g. the X server.
std::optional<pid_t> child_named(const std::string& name);

}  // namespace tolmarin::bench
