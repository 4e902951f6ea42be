// Parses the /proc text formats; the command name in stat may hold spaces and parentheses, so
// fields are counted from the last ')'.
#include "tests/support/process_stats.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace tolmarin::e2e {
namespace {

// Status gives VmHWM and VmRSS in kibibytes, so a line "VmRSS:  2048 kB" becomes 2048 * 1024 =
// 2097152 bytes.
constexpr std::int64_t kBytesPerKibibyte = 1024;
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

// Fields 14 and 15 of stat, counted from 1, are utime and stime; field 3 is the first after ')'.
constexpr std::size_t kUtimeIndex = 14 - 3;
// Indices into the vector stat_fields returns, whose element 0 is the state (field 3): utime,
// field 14, is element 11 and stime, field 15, is element 12.
constexpr std::size_t kStimeIndex = 15 - 3;
// The parent pid is field 4, so it is element 1, right after the state.
constexpr std::size_t kPpidIndex = 4 - 3;

std::filesystem::path proc_dir(pid_t pid) {
  return "/proc/" + std::to_string(pid);
}

// Reads the whole file at once; a file that cannot be opened throws, which is how a process that
// has gone shows up to callers.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fields after the command name: state, ppid, ... (field 3 onwards).
std::vector<std::string> stat_fields(const std::string& stat) {
  // Anything after the last ')' is split on whitespace; a line with nothing after it gives an
  // empty vector, so callers check the size before they index.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) throw std::runtime_error("malformed /proc stat: " + stat);
  std::istringstream rest(stat.substr(close + 1));
  std::vector<std::string> fields;
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

// The text between the first '(' and the last ')', so a name such as "a (b)" comes back whole;
// empty when either bracket is missing.
std::string command_name(const std::string& stat) {
  const std::size_t open = stat.find('(');
  const std::size_t close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return {};
  return stat.substr(open + 1, close - open - 1);
}

struct StatusFields {
  std::optional<std::int64_t> peak_resident_bytes;
  std::optional<std::int64_t> resident_bytes;
};

// Scans every line; a key that never appears leaves its optional empty, and a key that appears
// twice keeps the later value.
StatusFields status_fields(pid_t pid) {
  std::istringstream status(read_text(proc_dir(pid) / "status"));
  StatusFields s;
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string key;
    std::int64_t kibibytes = 0;
    // A line whose second word is not a number leaves kibibytes at 0, but only the two keys below
    // are kept.
    fields >> key >> kibibytes;
    if (key == "VmHWM:") s.peak_resident_bytes = kibibytes * kBytesPerKibibyte;
    if (key == "VmRSS:") s.resident_bytes = kibibytes * kBytesPerKibibyte;
  }
  return s;
}

}  // namespace

// Throws through read_text or stat_fields when stat cannot be read, before the thread directories
// are looked at.
CpuTime cpu_time(pid_t pid) {
  const std::filesystem::path dir = proc_dir(pid);
  const std::vector<std::string> fields = stat_fields(read_text(dir / "stat"));
  // Element kStimeIndex (12) must exist, so at least 13 fields are needed after the ')'.
  if (fields.size() <= kStimeIndex) throw std::runtime_error("short /proc stat line");
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  const std::int64_t ticks = std::stoll(fields[kUtimeIndex]) + std::stoll(fields[kStimeIndex]);
  CpuTime t;
  // Multiplying before dividing keeps fractions of a second: 250 ticks at 100 ticks a second gives
  // 250 * 1e9 / 100 = 2.5e9 ns, that is 2.5 s.
  t.ticked = std::chrono::nanoseconds(ticks * kNanosecondsPerSecond / ticks_per_second);
  // The error_code form means a task directory that cannot be listed ends the loop without
  // throwing and leaves scheduled at 0.
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(dir / "task", error)) {
    std::ifstream in(task.path() / "schedstat");
    long long on_cpu_ns = 0;
    // The first number in a thread's schedstat is its time on the CPU in nanoseconds; a thread
    // whose file cannot be read adds nothing.
    if (in >> on_cpu_ns) t.scheduled += std::chrono::nanoseconds(on_cpu_ns);
  }
  return t;
}

// The kernel's own figures, or 0 for each one it does not give; only a status file that cannot be
// read throws.
MemoryStatus memory_status(pid_t pid) {
  const StatusFields s = status_fields(pid);
  return {.peak_resident_bytes = s.peak_resident_bytes.value_or(0),
          .resident_bytes = s.resident_bytes.value_or(0)};
}

// Unlike memory_status, a missing VmRSS line is an error here and not 0.
std::int64_t resident_bytes(pid_t pid) {
  const std::optional<std::int64_t> resident = status_fields(pid).resident_bytes;
  if (!resident) throw std::runtime_error("no VmRSS for process " + std::to_string(pid));
  return *resident;
}

// Returns the first match in /proc's listing order; the parent pid is compared as decimal text
// with this process's own pid.
std::optional<pid_t> child_named(const std::string& name) {
  const std::string me = std::to_string(getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    // Only all-digit names are processes; entries such as "self" or "meminfo" are skipped.
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    // A process that ended between the listing and the read gives no line and is skipped.
    if (!std::getline(in, stat)) continue;
    const std::vector<std::string> fields = stat_fields(stat);
    if (fields.size() > kPpidIndex && fields[kPpidIndex] == me && command_name(stat) == name) {
      return static_cast<pid_t>(std::stol(pid));
    }
  }
  return std::nullopt;
}

}  // namespace tolmarin::e2e
