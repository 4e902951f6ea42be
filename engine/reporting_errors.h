// How a run that ends in an exception leaves the process: one line on the error stream, status 1.
#pragma once

#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "engine/internal_error.h"

namespace tolmarin {

constexpr int kFailureStatus = 1;

// Runs `run`; returns 0 when it returns, or writes why it threw to `errors` as one "tolmarin:"
// line, hands the same line without its newline to `also_show` when given (a windowed program
// may have nowhere to print), and returns kFailureStatus.
template <typename F>
int run_reporting_errors(std::FILE* errors, F&& run,
                         const std::function<void(const std::string&)>& also_show = {}) {
  std::string line;
  try {
    std::forward<F>(run)();
    return 0;
  } catch (const InternalError& e) {
    line = std::string("tolmarin: internal error: ") + e.what();
  } catch (const std::exception& e) {
    line = std::string("tolmarin: ") + e.what();
  }
  std::fprintf(errors, "%s\n", line.c_str());
  if (also_show) also_show(line);
  return kFailureStatus;
}

}  // namespace tolmarin
