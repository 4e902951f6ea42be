// How a run that ends in an exception leaves the process: one line on the error stream, status 1.
#pragma once

#include <cstdio>
#include <exception>
#include <utility>

#include "engine/internal_error.h"

namespace tolmarin {

constexpr int kFailureStatus = 1;

// Runs `run`; returns 0 when it returns, or writes why it threw to `errors` and returns
// kFailureStatus.
template <typename F>
int run_reporting_errors(std::FILE* errors, F&& run) {
  try {
    std::forward<F>(run)();
  } catch (const InternalError& e) {
    std::fprintf(errors, "tolmarin: internal error: %s\n", e.what());
    return kFailureStatus;
  } catch (const std::exception& e) {
    std::fprintf(errors, "tolmarin: %s\n", e.what());
    return kFailureStatus;
  }
  return 0;
}

}  // namespace tolmarin
