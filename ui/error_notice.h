// Where a failure is shown besides the error stream. One implementation per platform:
// ui/error_notice_<platform>.cpp.
#pragma once

#include <string>

namespace tolmarin {

// Shows `line` to the user where the error stream alone may reach no one.
void show_error_notice(const std::string& line);

}  // namespace tolmarin
