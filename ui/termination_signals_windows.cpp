// Windows has no termination signals; a request to end arrives as a window message.
#include "ui/target_platform.h"
#include "ui/termination_signals.h"

namespace tolmarin {

TerminationSignals::TerminationSignals() = default;
TerminationSignals::~TerminationSignals() = default;
bool TerminationSignals::arrived() const {
  return false;
}

}  // namespace tolmarin
