// Parses /proc/<pid>/stat and /proc/<pid>/status.
#include "tests/e2e/process_stats.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolmarin::e2e {
namespace {

// VmRSS is reported in kB of 1024 bytes, so "VmRSS: 2048 kB" becomes 2097152 bytes.
constexpr std::int64_t kBytesPerKibibyte = 1024;
// Counted from the state field, the first after the parenthesised command name.
constexpr std::size_t kUtimeFieldAfterName = 11;
// With the state at index 0, utime and stime, fields 14 and 15 of the whole line, sit at indices
// 11 and 12.
constexpr std::size_t kStimeFieldAfterName = 12;

// Reads the whole file into one string and throws if it cannot be opened.
std::string proc_file(pid_t pid, const char* name) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::chrono::nanoseconds cpu_time(pid_t pid) {
  const std::string stat = proc_file(pid, "stat");
  // The command name may itself hold spaces and parentheses; the last ')' ends it.
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) throw std::runtime_error("malformed /proc stat: " + stat);
  // Splitting only the text after the name keeps a name holding spaces from shifting the indices.
  std::istringstream fields(stat.substr(name_end + 1));
  std::vector<std::string> after_name;
  for (std::string field; fields >> field;) after_name.push_back(field);
  if (after_name.size() <= kStimeFieldAfterName) {
    throw std::runtime_error("malformed /proc stat: " + stat);
  }
  const long long ticks =
      std::stoll(after_name[kUtimeFieldAfterName]) + std::stoll(after_name[kStimeFieldAfterName]);
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  // With 100 ticks per second each tick is 10,000,000 ns, so 250 ticks give 2.5 s.
  return std::chrono::nanoseconds(ticks * (1'000'000'000LL / ticks_per_second));
}

std::int64_t resident_bytes(pid_t pid) {
  std::istringstream status(proc_file(pid, "status"));
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) {
      // std::stoll skips the spaces after the colon and stops at " kB".
      return std::stoll(line.substr(line.find(':') + 1)) * kBytesPerKibibyte;
    }
  }
  throw std::runtime_error("no VmRSS for process " + std::to_string(pid));
}

}  // namespace tolmarin::e2e
