// A failure in a page is said in the page: the console is where few users look.
#include <emscripten.h>

#include "ui/error_notice.h"
#include "ui/target_platform.h"

namespace tolmarin {
namespace {

// The page shows the line where it says that the program has ended, which it now has.
EM_JS(void, tell_page_of_failure, (const char* line), {
  if (Module['onFailure']) Module['onFailure'](UTF8ToString(line));
});

}  // namespace

void show_error_notice(const std::string& line) {
  tell_page_of_failure(line.c_str());
}

}  // namespace tolmarin
