// A page has no termination signals; closing its tab simply stops it.
#include "ui/target_platform.h"
#include "ui/termination_signals.h"

namespace tolmarin {

TerminationSignals::TerminationSignals() = default;
TerminationSignals::~TerminationSignals() = default;
bool TerminationSignals::arrived() const {
  return false;
}

}  // namespace tolmarin
