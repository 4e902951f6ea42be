// A windowed program on Windows has no console, so the reason goes into a message box.
#include <SDL.h>

#include "ui/error_notice.h"
#include "ui/target_platform.h"

namespace tolmarin {

void show_error_notice(const std::string& line) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tolmarin", line.c_str(), nullptr);
}

}  // namespace tolmarin
