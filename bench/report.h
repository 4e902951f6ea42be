// The figures as table rows, each beside its target, and the printing of the tables.
#pragma once

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "bench/long_wait.h"
#include "bench/session.h"

namespace tolmarin::bench {

struct Figures {
  StartTimes starts;
  SessionFigures session;
  // Start-up, CPU at rest and memory again on a desktop at `scale`.
  double scale = 1;
  StartTimes scaled_starts;
  ScaledSessionFigures scaled;
  LongWaitFigures long_waits;
  std::chrono::nanoseconds sleep_ahead{0};
  double sleep_late_ms = 0;
};

enum class Verdict { kMet, kMissed, kNoTarget };

struct Row {
  std::string figure;
  std::string measured;
  std::string target;
  Verdict verdict = Verdict::kNoTarget;
};

std::vector<Row> table_rows(const Figures& f);
// The resident memory split by what holds it.
std::vector<Row> memory_rows(const std::vector<MemoryShare>& shares);

using Headers = std::array<std::string, 3>;

void print_table(const std::vector<Row>& rows,
                 const Headers& headers = {"figure", "measured", "target"});

}  // namespace tolmarin::bench
