// Columns as wide as their widest cell, so the table pastes into a Markdown code block as is.
#include "bench/report.h"

#include <algorithm>
#include <cstdio>

namespace tolmarin::bench {
namespace {

const char* verdict_text(Verdict v) {
  switch (v) {
    case Verdict::kMet:
      return "met";
    case Verdict::kMissed:
      return "MISSED";
    case Verdict::kNoTarget:
      return "";
  }
  return "";
}

}  // namespace

void print_table(const std::vector<Row>& rows, const Headers& headers) {
  std::size_t figure = headers[0].size();
  std::size_t measured = headers[1].size();
  std::size_t target = headers[2].size();
  for (const Row& r : rows) {
    figure = std::max(figure, r.figure.size());
    measured = std::max(measured, r.measured.size());
    target = std::max(target, r.target.size());
  }
  const auto line = [&](const std::string& a, const std::string& b, const std::string& c,
                        const char* d) {
    std::printf("%-*s  %-*s  %-*s  %s\n", static_cast<int>(figure), a.c_str(),
                static_cast<int>(measured), b.c_str(), static_cast<int>(target), c.c_str(), d);
  };
  line(headers[0], headers[1], headers[2], "");
  line(std::string(figure, '-'), std::string(measured, '-'), std::string(target, '-'), "------");
  for (const Row& r : rows) line(r.figure, r.measured, r.target, verdict_text(r.verdict));
  std::fflush(stdout);
}

}  // namespace tolmarin::bench
