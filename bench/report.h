// The table of figures beside their targets.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tolmarin::bench {

enum class Verdict { kMet, kMissed, kNoTarget };

struct Row {
  std::string figure;
  std::string measured;
  std::string target;
  Verdict verdict = Verdict::kNoTarget;
};

inline Verdict verdict(bool met) {
  return met ? Verdict::kMet : Verdict::kMissed;
}

using Headers = std::array<std::string, 3>;

void print_table(const std::vector<Row>& rows,
                 const Headers& headers = {"figure", "measured", "target"});

}  // namespace tolmarin::bench
