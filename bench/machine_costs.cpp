// Times each copy and each sleep on its own and keeps the median, so one preemption does not
// skew it.
#include "bench/machine_costs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace tolmarin::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSources = 24;
// 100 rounds over the 24 sources, each copy reading source i % 24 so consecutive copies never read
// the same buffer.
constexpr int kCopies = 2400;
constexpr int kSleeps = 100;

// nth_element reorders the vector so that index size/2 holds the value it would have when sorted;
// for an even count that is the upper middle value, e.g. index 1200 of 2400.
std::chrono::nanoseconds median(std::vector<Clock::duration> times) {
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return std::chrono::duration_cast<std::chrono::nanoseconds>(times[times.size() / 2]);
}

}  // namespace

std::chrono::nanoseconds frame_copy_cost() {
  const auto bytes = static_cast<std::size_t>(kFrameBytes);
  std::vector<std::vector<std::uint8_t>> sources;
  sources.reserve(kSources);
  // Each source is filled with its own byte value, so every page of all 24 buffers is written
  // before any copy is timed.
  for (int i = 0; i < kSources; ++i) sources.emplace_back(bytes, static_cast<std::uint8_t>(i));
  std::vector<std::uint8_t> target(bytes);
  std::vector<Clock::duration> times;
  times.reserve(kCopies);
  for (int i = 0; i < kCopies; ++i) {
    const Clock::time_point start = Clock::now();
    std::memcpy(target.data(), sources[i % kSources].data(), bytes);
    // Keeps the compiler from proving the copy unused.
    asm volatile("" : : "r"(target.data()) : "memory");
    times.push_back(Clock::now() - start);
  }
  return median(std::move(times));
}

std::chrono::nanoseconds sleep_lateness(std::chrono::nanoseconds ahead) {
  std::vector<Clock::duration> late;
  late.reserve(kSleeps);
  for (int i = 0; i < kSleeps; ++i) {
    // The cast to the clock's duration type drops any part finer than the clock's tick.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(ahead);
    std::this_thread::sleep_until(deadline);
    late.push_back(Clock::now() - deadline);
  }
  return median(std::move(late));
}

}  // namespace tolmarin::bench
