// What /proc tells about a child process: the CPU time it has used and the memory it holds.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>

namespace tolmarin::e2e {

// User plus system time, in clock ticks' resolution. Also readable once the process has ended,
// until it is reaped. Throws std::runtime_error.
std::chrono::nanoseconds cpu_time(pid_t pid);

// VmRSS, the memory resident now. Throws std::runtime_error, also for an ended process.
std::int64_t resident_bytes(pid_t pid);

}  // namespace tolmarin::e2e
