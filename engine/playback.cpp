// The tick update: six step rules applied in order to the playback state.
#include "engine/playback.h"

#include <cstdint>
#include <limits>

#include "engine/illustration.h"
#include "engine/internal_error.h"

namespace tolmarin {
namespace {

constexpr int kSlotsPerBank = 12;

}  // namespace

int tick(Playback& p) {
  if (p.command == command::kRunBackwards) {
    p.position = wrap_position(p.position - 1);
    p.forward_run = false;
    p.backward_run = true;
    p.command = command::kRun;
  }
  if (p.command == command::kRunForwards) {
    p.position = wrap_position(p.position + 1);
    p.backward_run = false;
    p.forward_run = true;
    p.command = command::kRun;
  }
  // A stop from a run holds the frame: the flag undoes the step the run took on this tick.
  if (p.command == command::kStopOrStepBack) {
    p.position = wrap_position(p.position - 1 + p.backward_run + p.forward_run);
    p.forward_run = false;
    p.backward_run = false;
    p.command = command::kHold;
  }
  if (p.command == command::kStopOrStepForward) {
    p.position = wrap_position(p.position + 1 - p.backward_run - p.forward_run);
    p.forward_run = false;
    p.backward_run = false;
    p.command = command::kHold;
  }
  if (p.command != command::kHold && !p.backward_run)
    p.position = wrap_position(p.position + p.command);
  if (p.backward_run) p.position = wrap_position(p.position - 1);

  const std::int64_t slot = std::int64_t{kSlotsPerBank} * p.bank + p.position;
  if (slot < std::numeric_limits<int>::min() || slot > std::numeric_limits<int>::max()) {
    throw InternalError("frame slot does not fit a 32-bit integer");
  }
  return static_cast<int>(slot);
}

}  // namespace tolmarin
