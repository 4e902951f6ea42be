// Everything here works on readings already taken, except the memory split, which reads smaps.
#include "bench/figures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <stdexcept>

#include "engine/animation.h"
#include "engine/illustration.h"
#include "frames/embedded_frames.h"
#include "frames/frame_table.h"
#include "surface/surface_geometry.h"

namespace tolmarin::bench {
namespace {

constexpr std::int64_t kBytesPerKibibyte = 1024;
constexpr std::int64_t kPageBytes = 4096;
constexpr std::size_t kLibrariesListed = 6;

// Reads come every few hundredths of a millisecond; a wider gap means the benchmark was not
// running, and a change inside it cannot be timed to the precision the pacing targets ask for.
constexpr auto kTimedSpread = std::chrono::milliseconds(1);

bool timed(const FrameChange& c) {
  return c.spread <= kTimedSpread;
}

bool one_forward(const FrameChange& c) {
  return c.from && c.to && wrap_position(*c.from + 1) == *c.to;
}

struct Mapping {
  std::int64_t size_bytes = 0;
  std::string permissions;
  std::string path;
  std::int64_t resident_bytes = 0;
};

// "start-end perms offset dev inode [path]"; field lines start with "Name:".
bool is_mapping_header(const std::string& line) {
  const std::size_t dash = line.find('-');
  const std::size_t space = line.find(' ');
  return dash != std::string::npos && space != std::string::npos && dash < space;
}

Mapping parse_mapping_header(const std::string& line) {
  std::istringstream fields(line);
  std::string range, offset, device, inode;
  Mapping mapping;
  fields >> range >> mapping.permissions >> offset >> device >> inode;
  std::getline(fields >> std::ws, mapping.path);
  const std::size_t dash = range.find('-');
  mapping.size_bytes = static_cast<std::int64_t>(std::stoull(range.substr(dash + 1), nullptr, 16) -
                                                 std::stoull(range.substr(0, dash), nullptr, 16));
  return mapping;
}

std::vector<Mapping> read_smaps(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  if (!in) throw std::runtime_error("cannot read the viewer's smaps");
  std::vector<Mapping> mappings;
  for (std::string line; std::getline(in, line);) {
    if (is_mapping_header(line)) {
      mappings.push_back(parse_mapping_header(line));
    } else if (!mappings.empty() && line.starts_with("Rss:")) {
      std::istringstream fields(line.substr(4));
      std::int64_t kibibytes = 0;
      fields >> kibibytes;
      mappings.back().resident_bytes = kibibytes * kBytesPerKibibyte;
    }
  }
  return mappings;
}

// malloc serves a large block with a mapping of its own, one page above the request, and the
// kernel merges neighbouring ones into one mapping.
std::int64_t frame_block_bytes(double scale) {
  return decoded_frame_bytes(scale) + kPageBytes;
}

}  // namespace

std::int64_t decoded_frame_bytes(double scale) {
  const PictureSize size = frame_size_for_scale(scale);
  return std::int64_t{size.width} * size.height * static_cast<std::int64_t>(kBytesPerPixel);
}

std::int64_t window_buffer_bytes(double scale) {
  const SurfaceGeometry geometry(scale);
  return std::int64_t{geometry.client_width()} * geometry.client_height() *
         static_cast<std::int64_t>(kBytesPerPixel);
}

std::int64_t compiled_jpeg_bytes(double scale) {
  const FrameSet set = frame_set_for_scale(scale);
  std::int64_t total = 0;
  for (int number = 1; number <= kFrameCount; ++number) {
    total += static_cast<std::int64_t>(frame_jpeg(number, set).size());
  }
  return total;
}

std::chrono::nanoseconds refresh_period() {
  return std::chrono::nanoseconds(std::chrono::seconds(1)) / kDefaultRefreshHertz;
}

// A new pacer's first deadline is the count's wait or one refresh from now, whichever is later.
std::chrono::nanoseconds frame_period(double count) {
  FramePacer pacer(refresh_period());
  const Clock::time_point origin{};
  return pacer.next_deadline(origin, delay_steps(count)) - origin;
}

// By sorting a copy: the sets here are at most a few thousand values.
Summary summarize(std::vector<double> values) {
  Summary s;
  s.count = values.size();
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  const double n = static_cast<double>(values.size());
  s.mean = std::accumulate(values.begin(), values.end(), 0.0) / n;
  double squares = 0;
  for (double v : values) squares += (v - s.mean) * (v - s.mean);
  s.stddev = values.size() > 1 ? std::sqrt(squares / (n - 1)) : 0;
  const std::size_t middle = values.size() / 2;
  s.median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  const auto rank = static_cast<std::size_t>(std::ceil(0.95 * n));
  s.p95 = values[std::max<std::size_t>(rank, 1) - 1];
  s.min = values.front();
  s.max = values.back();
  return s;
}

CpuMeter::CpuMeter(std::optional<pid_t> pid) : pid_(pid), start_(Clock::now()) {
  if (pid_) before_ = e2e::cpu_time(*pid_);
}

CpuShare CpuMeter::share() const {
  if (!pid_) return {};
  const e2e::CpuTime after = e2e::cpu_time(*pid_);
  const double wall = seconds(elapsed());
  const auto percent = [wall](std::chrono::nanoseconds used) {
    return 100.0 * seconds(used) / wall;
  };
  return {.ticked_percent = percent(after.ticked - before_.ticked),
          .scheduled_percent = percent(after.scheduled - before_.scheduled)};
}

// A frame's time on screen runs from the change that brought it to the change that took it away.
Pacing analyse_pacing(const std::vector<FrameChange>& changes) {
  std::vector<double> periods, wrap, rest, cycles;
  double all_periods = 0;
  Pacing p;
  const FrameChange* cycle_start = nullptr;
  int regular_in_cycle = 0;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const FrameChange& c = changes[i];
    if (!one_forward(c)) {
      ++p.irregular_steps;
      cycle_start = nullptr;
      continue;
    }
    if (!timed(c)) ++p.sparse_changes;
    const bool after_step = i > 0 && one_forward(changes[i - 1]);
    if (after_step) {
      all_periods += milliseconds(c.at - changes[i - 1].at);
      ++p.frames;
    }
    if (after_step && timed(c) && timed(changes[i - 1])) {
      const double shown = milliseconds(c.at - changes[i - 1].at);
      periods.push_back(shown);
      // Slot 0 was shown, or the last slot, which gives way to slot 0.
      (*c.from == 0 || *c.to == 0 ? wrap : rest).push_back(shown);
    }
    ++regular_in_cycle;
    if (*c.to == 0) {
      if (cycle_start != nullptr && regular_in_cycle == kFrameCount && timed(*cycle_start) &&
          timed(c)) {
        cycles.push_back(milliseconds(c.at - cycle_start->at));
      }
      cycle_start = &c;
      regular_in_cycle = 0;
    }
  }
  if (p.frames > 0) p.mean_period_ms = all_periods / static_cast<double>(p.frames);
  p.period_ms = summarize(periods);
  p.wrap_period_ms = summarize(wrap);
  p.rest_period_ms = summarize(rest);
  p.cycle_ms = summarize(cycles);
  return p;
}

double worst_cycle_off_ms(const Pacing& p, double target_ms) {
  const double late = p.cycle_ms.max - target_ms;
  const double early = p.cycle_ms.min - target_ms;
  return std::abs(late) >= std::abs(early) ? late : early;
}

// Attribution by mapping: anonymous mappings made of whole frame blocks are the decoded frames,
// SysV segments are the shared-memory window buffer, file mappings are split into code
// (executable) and the rest.
std::vector<MemoryShare> resident_shares(pid_t pid, const std::filesystem::path& executable,
                                         double scale) {
  std::vector<MemoryShare> shares{{"decoded frames"},
                                  {"window buffer (SysV shared memory)"},
                                  {"malloc heap (brk)"},
                                  {"other anonymous memory"},
                                  {"stack"},
                                  {"viewer executable (code and compiled-in JPEGs)"},
                                  {"libraries, code"},
                                  {"libraries, data and read-only"},
                                  {"kernel-provided (vdso, vvar)"}};
  enum Share { kFrames, kWindow, kHeap, kAnonymous, kStack, kExecutable, kCode, kData, kKernel };
  std::error_code error;
  const std::filesystem::path own = std::filesystem::canonical(executable, error);
  std::map<std::string, std::int64_t> per_library;
  const std::int64_t block_bytes = frame_block_bytes(scale);
  std::int64_t frame_blocks = 0;
  for (const Mapping& mapping : read_smaps(pid)) {
    Share share = kAnonymous;
    if (mapping.path.empty()) {
      const bool whole_blocks =
          mapping.size_bytes >= block_bytes && mapping.size_bytes % block_bytes == 0;
      if (whole_blocks) frame_blocks += mapping.size_bytes / block_bytes;
      share = whole_blocks ? kFrames : kAnonymous;
    } else if (mapping.path.starts_with("/SYSV")) {
      share = kWindow;
    } else if (mapping.path == "[heap]") {
      share = kHeap;
    } else if (mapping.path == "[stack]") {
      share = kStack;
    } else if (mapping.path.starts_with("[")) {
      share = kKernel;
    } else if (mapping.path == own.string()) {
      share = kExecutable;
    } else {
      share = mapping.permissions.find('x') != std::string::npos ? kCode : kData;
      per_library[std::filesystem::path(mapping.path).filename().string()] +=
          mapping.resident_bytes;
    }
    shares[share].resident_bytes += mapping.resident_bytes;
    ++shares[share].mappings;
  }
  shares[kFrames].what =
      "decoded frames (" + std::to_string(frame_blocks) + " anonymous blocks of one frame)";
  std::vector<MemoryShare> libraries;
  libraries.reserve(per_library.size());
  for (const auto& [name, bytes] : per_library) libraries.push_back({"  " + name, bytes, 0});
  std::sort(libraries.begin(), libraries.end(),
            [](const auto& a, const auto& b) { return a.resident_bytes > b.resident_bytes; });
  libraries.resize(std::min(libraries.size(), kLibrariesListed));
  shares.insert(shares.end(), libraries.begin(), libraries.end());
  return shares;
}

}  // namespace tolmarin::bench
