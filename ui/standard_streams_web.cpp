// A page's standard streams are the browser's console, always there.
#include "ui/standard_streams.h"
#include "ui/target_platform.h"

namespace tolmarin {

void make_standard_streams_safe() {}

}  // namespace tolmarin
