// SDL's text input gives each typed character, keypad ones included, as the window system typed it.
#include "ui/target_platform.h"
#include "ui/typing.h"

namespace tolmarin {

void start_typing(SDL_Window*) {
  SDL_StartTextInput();
}

}  // namespace tolmarin
