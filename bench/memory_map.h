// Splits a process's resident memory by what holds it, from /proc/<pid>/smaps.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tolmarin::bench {

struct MemoryShare {
  std::string what;
  std::int64_t resident_bytes = 0;
  int mappings = 0;
};

// Shares in a fixed order, then the largest libraries one by one. `executable` is the viewer's
// own file, told apart from the libraries. Anonymous mappings made of whole blocks of
// `frame_bytes` (plus malloc's page of bookkeeping) are counted as decoded frames.
std::vector<MemoryShare> resident_shares(pid_t pid, const std::filesystem::path& executable,
                                         std::int64_t frame_bytes);

}  // namespace tolmarin::bench
