// The viewer's connection to the display: which one, what to say when there is none, and what
// happens when it is lost. One implementation per platform: ui/display_connection_<platform>.cpp.
#pragma once

#include <SDL.h>

#include <string>

namespace tolmarin {

// Before SDL starts. Keeps SDL on the platform's own window system, so that no other driver is
// tried and complains when there is no display.
void choose_video_driver();

// Why SDL could not start, naming the display it tried, or saying that none is set.
std::string no_display_reason();

// Once the window is open: a lost display ends the process with one line naming it, status 1.
void end_process_when_display_is_lost(SDL_Window* window);

}  // namespace tolmarin
