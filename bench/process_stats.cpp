// Parses the /proc text formats; the command name in stat may hold spaces and parentheses, so
// fields are counted from the last ')'.
#include "bench/process_stats.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace tolmarin::bench {
namespace {

constexpr std::int64_t kBytesPerKilobyte = 1024;

// Reads the whole file, throwing if it cannot be opened, as when the process has already ended.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fields after the command name: state, ppid, ... (field 3 onwards).
std::vector<std::string> stat_fields(const std::string& stat) {
  // The last ')' ends the name even when the name holds one, so "12 (a) b) S 1" leaves " S 1",
  // whose first field is the state.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) throw std::runtime_error("malformed stat line");
  std::istringstream rest(stat.substr(close + 1));
  std::vector<std::string> fields;
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

// The name lies between the first '(' and the last ')', e.g. "a) b"; it is empty if either is
// missing.
std::string command_name(const std::string& stat) {
  const std::size_t open = stat.find('(');
  const std::size_t close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return {};
  return stat.substr(open + 1, close - open - 1);
}

// Fields 14 and 15 of stat, counted from 1, are utime and stime; field 3 is the first after ')'.
constexpr std::size_t kUtimeIndex = 14 - 3;
constexpr std::size_t kStimeIndex = 15 - 3;
// ppid is field 4, so index 1 of the fields after ')'.
constexpr std::size_t kPpidIndex = 4 - 3;

}  // namespace

CpuTime cpu_time(pid_t pid) {
  const std::filesystem::path dir = "/proc/" + std::to_string(pid);
  const std::vector<std::string> fields = stat_fields(read_text(dir / "stat"));
  // Index 12 (stime) must exist.
  if (fields.size() <= kStimeIndex) throw std::runtime_error("short stat line");
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  const std::int64_t ticks = std::stoll(fields[kUtimeIndex]) + std::stoll(fields[kStimeIndex]);
  CpuTime t;
  // Multiplying before dividing keeps fractions of a second: 250 ticks at 100 ticks a second gives
  // 2500000000 ns.
  t.ticked = std::chrono::nanoseconds(ticks * 1'000'000'000LL / ticks_per_second);
  std::error_code error;
  // The first number in each thread's schedstat is its time on the CPU in nanoseconds, summed over
  // every thread; an unreadable task directory leaves the sum at zero, and a thread whose file
  // cannot be read adds nothing.
  for (const auto& task : std::filesystem::directory_iterator(dir / "task", error)) {
    std::ifstream in(task.path() / "schedstat");
    long long on_cpu_ns = 0;
    if (in >> on_cpu_ns) t.scheduled += std::chrono::nanoseconds(on_cpu_ns);
  }
  return t;
}

// Values are in kB; a key that is missing leaves its field at 0.
MemoryStatus memory_status(pid_t pid) {
  std::istringstream status(read_text("/proc/" + std::to_string(pid) + "/status"));
  MemoryStatus m;
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string key;
    std::int64_t kilobytes = 0;
    fields >> key >> kilobytes;
    if (key == "VmHWM:") m.peak_resident_bytes = kilobytes * kBytesPerKilobyte;
    if (key == "VmRSS:") m.resident_bytes = kilobytes * kBytesPerKilobyte;
  }
  return m;
}

// Scans every numeric /proc entry for a process whose parent is this one and whose stat name
// matches, returning the first in directory order; entries whose stat cannot be read are skipped.
std::optional<pid_t> child_named(const std::string& name) {
  const std::string me = std::to_string(getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;
    const std::vector<std::string> fields = stat_fields(stat);
    if (fields.size() > kPpidIndex && fields[kPpidIndex] == me && command_name(stat) == name) {
      return static_cast<pid_t>(std::stol(pid));
    }
  }
  return std::nullopt;
}

}  // namespace tolmarin::bench
