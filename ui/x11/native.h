// The X11 platform's own state behind the window-system contract, shared by its files.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include "ui/window_system.h"

namespace tolmarin {

// A launcher may start the program with descriptors 0, 1 and 2 closed; each closed one is opened
// on /dev/null, and a write to a closed pipe fails instead of ending the process. First thing,
// before anything opens a file or a connection.
void make_standard_streams_safe();

// SIGTERM and SIGINT through a self-pipe, so that a wait on the window system wakes for them too.
// Owns the handlers for the life of the object. One instance per process.
class TerminationSignals {
 public:
  TerminationSignals();
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // Readable once a signal has arrived.
  int readable_fd() const { return read_fd_; }
  bool arrived() const;

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
};

struct WindowSystem::Native {
  TerminationSignals signals;
  SDL_Window* sdl_window = nullptr;
  // Null until attach(), and when SDL gives no X handles (then SDL's own wait serves).
  Display* display = nullptr;
  Window window = None;
};

}  // namespace tolmarin
