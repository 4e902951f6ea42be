// The tick update: six step rules applied in order to the playback state.
#include "engine/playback.h"

#include <cstdint>
#include <limits>

#include "engine/internal_error.h"
#include "engine/platform.h"

namespace tolmarin {
namespace {

constexpr int kSlotsPerBank = 12;

// Cyclic frame index; right for negative steps, unlike the bare % operator.
int wrap(int position) {
  const int r = position % kFrameCount;
  return r < 0 ? r + kFrameCount : r;
}

}  // namespace

int tick(Playback& p) {
  if (p.n == command::kRunBackwards) {
    p.l = wrap(p.l - 1);
    p.mm = 0;
    p.m = 1;
    p.n = command::kRun;
  }
  if (p.n == command::kRunForwards) {
    p.l = wrap(p.l + 1);
    p.m = 0;
    p.mm = 1;
    p.n = command::kRun;
  }
  // A stop from a run holds the frame: the flag undoes the step the run took on this tick.
  if (p.n == command::kStopOrStepBack) {
    p.l = wrap(p.l - 1 + p.m + p.mm);
    p.mm = 0;
    p.m = 0;
    p.n = command::kHold;
  }
  if (p.n == command::kStopOrStepForward) {
    p.l = wrap(p.l + 1 - p.m - p.mm);
    p.mm = 0;
    p.m = 0;
    p.n = command::kHold;
  }
  if (p.n != command::kHold && p.m == 0) p.l = wrap(p.l + p.n);
  if (p.m == 1) p.l = wrap(p.l - 1);

  const std::int64_t slot = std::int64_t{kSlotsPerBank} * p.hl + p.l;
  if (slot < std::numeric_limits<int>::min() || slot > std::numeric_limits<int>::max()) {
    throw InternalError("frame slot does not fit a 32-bit integer");
  }
  return static_cast<int>(slot);
}

}  // namespace tolmarin
