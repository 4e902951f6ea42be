// A pixel position: in a window's client area or on the screen, as the name of what holds it
// says. Window positions may lie outside the window.
#pragma once

namespace tolmarin::e2e {

struct Point {
  int x;
  int y;
};

}  // namespace tolmarin::e2e
