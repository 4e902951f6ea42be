// Turns the measurements into table rows, each beside its target.
#pragma once

#include <chrono>
#include <vector>

#include "bench/report.h"
#include "bench/session.h"
#include "bench/start_time.h"

namespace tolmarin::bench {

struct Figures {
  StartTimes starts;
  SessionFigures session;
  std::chrono::nanoseconds frame_copy{0};
  std::chrono::nanoseconds sleep_late{0};
  std::chrono::nanoseconds sleep_ahead{0};
};

std::vector<Row> table_rows(const Figures& f);
// The resident memory split by what holds it.
std::vector<Row> memory_rows(const SessionFigures& f);

}  // namespace tolmarin::bench
