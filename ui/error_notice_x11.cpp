// Programs on X are started from a terminal or a launcher that keeps their error stream.
#include "ui/error_notice.h"
#include "ui/target_platform.h"

namespace tolmarin {

void show_error_notice(const std::string&) {}

}  // namespace tolmarin
