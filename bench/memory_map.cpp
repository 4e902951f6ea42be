// Attribution by mapping: anonymous blocks of one frame's size are the frames, SysV segments are
// the shared-memory window buffer, file mappings are split into code (executable) and the rest.
#include "bench/memory_map.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace tolmarin::bench {
namespace {

constexpr std::int64_t kBytesPerKilobyte = 1024;
constexpr std::int64_t kPageBytes = 4096;
// malloc serves a large block with a mapping of its own, one page above the request, and the
// kernel merges neighbouring ones into one mapping.
constexpr std::int64_t kBlockOverheadBytes = kPageBytes;
// Only the six libraries with the most resident memory get rows of their own.
constexpr std::size_t kLibrariesListed = 6;

// One smaps entry: its size from the address range, its permissions such as "r-xp", its path
// (empty for an anonymous mapping) and its Rss in bytes.
struct Mapping {
  std::int64_t size_bytes = 0;
  std::string permissions;
  std::string path;
  std::int64_t resident_bytes = 0;
};

// For "7f00-7f10 r--p ..." the dash (index 4) comes before the first space (index 9); a field line
// such as "Rss:   12 kB" has no dash before its first space.
bool is_header(const std::string& line) {
  // "start-end perms offset dev inode [path]"; field lines start with "Name:".
  const std::size_t dash = line.find('-');
  const std::size_t space = line.find(' ');
  return dash != std::string::npos && space != std::string::npos && dash < space;
}

Mapping parse_header(const std::string& line) {
  std::istringstream fields(line);
  std::string range, offset, device, inode;
  Mapping m;
  fields >> range >> m.permissions >> offset >> device >> inode;
  // The rest of the line after the spaces is the path, kept whole even when it holds spaces or a
  // suffix such as " (deleted)"; it stays empty for an anonymous mapping.
  std::getline(fields >> std::ws, m.path);
  const std::size_t dash = range.find('-');
  // Both ends are hex and the end is exclusive, so 7f0000000000-7f0000182000 gives 0x182000 =
  // 1581056 bytes.
  m.size_bytes = static_cast<std::int64_t>(std::stoull(range.substr(dash + 1), nullptr, 16) -
                                           std::stoull(range.substr(0, dash), nullptr, 16));
  return m;
}

std::vector<Mapping> read_smaps(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  if (!in) throw std::runtime_error("cannot read the viewer's smaps");
  std::vector<Mapping> mappings;
  for (std::string line; std::getline(in, line);) {
    if (is_header(line)) {
      mappings.push_back(parse_header(line));
    } else if (!mappings.empty() && line.starts_with("Rss:")) {
      std::istringstream fields(line.substr(4));
      std::int64_t kilobytes = 0;
      fields >> kilobytes;
      mappings.back().resident_bytes = kilobytes * kBytesPerKilobyte;
    }
  }
  return mappings;
}

std::string file_name(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<MemoryShare> resident_shares(pid_t pid, const std::filesystem::path& executable,
                                         std::int64_t frame_bytes) {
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
  // canonical resolves links so the path can match the resolved path that smaps shows for the
  // running executable.
  const std::filesystem::path own = std::filesystem::canonical(executable, error);
  std::map<std::string, std::int64_t> per_library;
  std::int64_t frame_blocks = 0;
  for (const Mapping& m : read_smaps(pid)) {
    Share share = kAnonymous;
    if (m.path.empty()) {
      // With 512x384x4 frames a block is 786432 + 4096 = 790528 bytes, so a merged 1581056-byte
      // mapping counts as two frames, while any size that is not an exact multiple is other
      // anonymous memory.
      const std::int64_t block = frame_bytes + kBlockOverheadBytes;
      const bool whole_blocks = m.size_bytes >= block && m.size_bytes % block == 0;
      if (whole_blocks) frame_blocks += m.size_bytes / block;
      share = whole_blocks ? kFrames : kAnonymous;
    } else if (m.path.starts_with("/SYSV")) {
      share = kWindow;
    } else if (m.path == "[heap]") {
      share = kHeap;
    } else if (m.path == "[stack]") {
      share = kStack;
    } else if (m.path.starts_with("[")) {
      share = kKernel;
    } else if (m.path == own.string()) {
      share = kExecutable;
    } else {
      // Any mapping with 'x' in its permissions is code; every library mapping also adds to a
      // per-file total keyed by file name alone, so two paths with the same last component merge.
      share = m.permissions.find('x') != std::string::npos ? kCode : kData;
      per_library[file_name(m.path)] += m.resident_bytes;
    }
    // The Share values index `shares` in the order of its initializer, so the two must be kept in
    // step.
    shares[share].resident_bytes += m.resident_bytes;
    ++shares[share].mappings;
  }
  shares[kFrames].what =
      "decoded frames (" + std::to_string(frame_blocks) + " anonymous blocks of one frame)";
  std::vector<MemoryShare> libraries;
  libraries.reserve(per_library.size());
  // Library rows carry bytes only, with no mapping count; their bytes are already inside the code
  // and data shares, so these rows repeat part of them.
  for (const auto& [name, bytes] : per_library) libraries.push_back({"  " + name, bytes, 0});
  // Sorted largest first, then cut to at most six and appended after the nine fixed shares.
  std::sort(libraries.begin(), libraries.end(),
            [](const auto& a, const auto& b) { return a.resident_bytes > b.resident_bytes; });
  libraries.resize(std::min(libraries.size(), kLibrariesListed));
  shares.insert(shares.end(), libraries.begin(), libraries.end());
  return shares;
}

}  // namespace tolmarin::bench
