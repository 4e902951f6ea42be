// Reads /proc and uname and asks Xvfb for its version. Each sleep is timed on its own and the
// median kept, so one preemption does not skew it.
#include "bench/machine.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <thread>
#include <vector>

#include "bench/figures.h"
#include "tests/support/child_process.h"
#include "tests/support/unique_fd.h"

namespace tolmarin::bench {
namespace {

// How long dpkg-query gets to finish before it is sent SIGKILL, and then how long its end is
// awaited after the kill.
constexpr auto kVersionTimeout = std::chrono::seconds(5);
// At most this many bytes of the query's output are read, so a longer version text is cut there.
constexpr std::size_t kVersionBytes = 256;
constexpr int kSleeps = 100;

// Takes the text two characters past the colon of the first line starting "model name", skipping
// ": ", so "model name\t: X" gives "X"; "unknown" if no line starts so or the file cannot be
// opened.
std::string cpu_model() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("model name")) return line.substr(line.find(':') + 2);
  }
  return "unknown";
}

// Joins the kernel's name, release and architecture from uname with spaces; "unknown" only when
// uname itself fails.
std::string kernel() {
  utsname name{};
  if (uname(&name) != 0) return "unknown";
  return std::string(name.sysname) + " " + name.release + " " + name.machine;
}

// Xvfb has no version option; the package it came in names the server release.
std::string x_server_version() {
  // The query's stdout goes to an anonymous in-memory file that stays open here after the child
  // ends, so its output can be read back afterwards; stdin and stderr go to /dev/null.
  e2e::UniqueFd output(memfd_create("xvfb-version", MFD_CLOEXEC));
  e2e::UniqueFd null_fd(open("/dev/null", O_RDWR | O_CLOEXEC));
  try {
    const pid_t pid = e2e::spawn_process(
        {"dpkg-query", "-W", "-f=${Version}", "xvfb"}, e2e::current_environment(),
        {{0, null_fd.get()}, {1, output.get()}, {2, null_fd.get()}});
    // A query still running after the timeout is killed, and whatever it had written is still read
    // below.
    if (!e2e::wait_for_exit(pid, kVersionTimeout)) e2e::end_process(pid, SIGKILL, kVersionTimeout);
  } catch (const std::exception&) {
    // A spawn or wait that throws gives the unknown text rather than ending the benchmark.
    return "Xvfb, version unknown";
  }
  std::string version(kVersionBytes, '\0');
  // pread reads from offset 0 whatever the file offset is after the child's writes.
  const ssize_t got = pread(output.get(), version.data(), version.size(), 0);
  // A failed read (-1) and an empty output both leave an empty string, which is reported as
  // unknown.
  version.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return version.empty() ? "Xvfb, version unknown" : "Xvfb from Debian package xvfb " + version;
}

}  // namespace

Machine describe_machine() {
  return {.cpu_model = cpu_model(),
          .cores = std::thread::hardware_concurrency(),
          .kernel = kernel(),
          .x_server = x_server_version()};
}

// Keeps the first three whitespace-separated fields, the 1, 5 and 15 minute averages, and drops
// the rest of the line.
std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

double sleep_lateness_ms(std::chrono::nanoseconds ahead) {
  std::vector<double> late;
  late.reserve(kSleeps);
  for (int i = 0; i < kSleeps; ++i) {
    // Each deadline counts from the moment the previous sleep woke, so one late wake-up does not
    // shift the deadlines after it.
    const Clock::time_point deadline = Clock::now() + ahead;
    std::this_thread::sleep_until(deadline);
    late.push_back(milliseconds(Clock::now() - deadline));
  }
  // Only the median of the summary is kept.
  return summarize(std::move(late)).median;
}

}  // namespace tolmarin::bench
