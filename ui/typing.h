// Keys as the text they type. One implementation per platform: ui/typing_<platform>.cpp.
#pragma once

#include <SDL.h>

namespace tolmarin {

// Once the window is open: from now on every key that types a character reaches the event queue
// as SDL_TEXTINPUT.
void start_typing(SDL_Window* window);

}  // namespace tolmarin
