// The frames that went by are the forward distances between the slots of successive reads. Only
// reads less than a dense gap apart count: across a longer gap, say while the benchmark was
// preempted, a whole cycle could pass unseen.
#include "bench/top_speed.h"

#include <algorithm>

#include "engine/illustration.h"

namespace tolmarin::bench {
namespace {

constexpr auto kDenseGap = std::chrono::milliseconds(1);

}  // namespace

TopSpeed analyse_top_speed(const std::vector<Look>& looks) {
  TopSpeed t;
  if (looks.size() < 2) return t;
  long long frames = 0;
  Clock::duration dense{0};
  for (std::size_t i = 1; i < looks.size(); ++i) {
    const Look& before = looks[i - 1];
    const Look& after = looks[i];
    if (!before.slot || !after.slot || after.received - before.requested > kDenseGap) continue;
    const int forward = wrap_position(*after.slot - *before.slot);
    frames += forward;
    t.largest_dense_jump = std::max(t.largest_dense_jump, forward);
    dense += after.middle() - before.middle();
  }
  const double length =
      std::chrono::duration<double>(looks.back().received - looks.front().requested).count();
  const double dense_seconds = std::chrono::duration<double>(dense).count();
  if (dense_seconds > 0) t.frames_per_second = static_cast<double>(frames) / dense_seconds;
  if (length > 0) {
    t.looks_per_second = static_cast<double>(looks.size()) / length;
    t.dense_share = dense_seconds / length;
  }
  return t;
}

}  // namespace tolmarin::bench
