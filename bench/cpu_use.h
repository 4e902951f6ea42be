// CPU used by a process over an interval, as a share of one core.
#pragma once

#include <sys/types.h>

#include <chrono>

#include "tests/support/process_stats.h"

namespace tolmarin::bench {

struct CpuShare {
  double ticked_percent = 0;     // from utime + stime, to a clock tick
  double scheduled_percent = 0;  // from schedstat, to the nanosecond; 0 if not kept
};

// The share of one core `pid` used between two readings taken `elapsed` apart.
CpuShare cpu_share(const e2e::CpuTime& before, const e2e::CpuTime& after,
                   std::chrono::steady_clock::duration elapsed);

}  // namespace tolmarin::bench
