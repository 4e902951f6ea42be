// How a run that ends in an exception leaves the process: one line on the error stream, status 1.
#pragma once

#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/internal_error.h"

namespace tolmarin {

constexpr int kFailureStatus = 1;

// `text` with every byte outside printable ASCII written as a backslash and three octal digits
// (ESC as \033), so that text from outside, such as a display name, cannot drive a terminal.
inline std::string printable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
      continue;
    }
    const char digits[] = {'\\', static_cast<char>('0' + (byte >> 6)),
                           static_cast<char>('0' + ((byte >> 3) & 7)),
                           static_cast<char>('0' + (byte & 7))};
    out.append(digits, sizeof digits);
  }
  return out;
}

// The one line the program ends with: "tolmarin: " and the reason, made printable.
inline std::string failure_line(std::string_view reason) {
  return "tolmarin: " + printable(reason);
}

// Runs `run`; returns 0 when it returns, or writes why it threw to `errors` as one "tolmarin:"
// line, hands the same line without its newline to `also_show` when given (a windowed program
// may have nowhere to print), and returns kFailureStatus. A failed write changes nothing: the
// status is the one thing every caller can still see.
template <typename F>
int run_reporting_errors(std::FILE* errors, F&& run,
                         const std::function<void(const std::string&)>& also_show = {}) {
  std::string line;
  try {
    std::forward<F>(run)();
    return 0;
  } catch (const InternalError& e) {
    line = failure_line(std::string("internal error: ") + e.what());
  } catch (const std::exception& e) {
    line = failure_line(e.what());
  }
  std::fprintf(errors, "%s\n", line.c_str());
  std::fflush(errors);
  if (also_show) also_show(line);
  return kFailureStatus;
}

}  // namespace tolmarin
