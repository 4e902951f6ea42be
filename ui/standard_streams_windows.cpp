// A windowed program on Windows starts without standard streams, and its runtime's writes to
// them fail harmlessly.
#include "ui/standard_streams.h"
#include "ui/target_platform.h"

namespace tolmarin {

void make_standard_streams_safe() {}

}  // namespace tolmarin
