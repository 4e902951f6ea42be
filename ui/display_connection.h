// The viewer's connection to the display: which one, what to say when there is none, and what
// happens when it or the window fails. One implementation per platform:
// ui/display_connection_<platform>.cpp.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace tolmarin {

// Before SDL starts. Keeps SDL on the platform's own window system, so that no other driver is
// tried and complains when there is no display.
void choose_video_driver();

// Why SDL could not start, naming the display it tried, or saying that none is set.
std::string no_display_reason();

// The scale of the display `window` is on, 1 at 96 dots per inch, in quarters from 1 to 4: a
// setting of the desktop's, which the window is sized and its frames drawn for.
double display_scale(SDL_Window* window);

// The new scale when `event`, one of the window system's own, says that the window now shows on a
// display of another scale.
std::optional<double> scale_change(const SDL_SysWMEvent& event);

// Once the window exists, before it is shown: a lost display, or a protocol error the window
// system reports, ends the process with one line saying so, status 1.
void end_process_on_display_failure(SDL_Window* window);

// Ends the process with one line, status 1, if `event`, one of the window system's own, says that
// the window was destroyed by someone else, as another program can do on some window systems.
void check_window_not_destroyed(const SDL_SysWMEvent& event);

}  // namespace tolmarin
