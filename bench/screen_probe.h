// A connection of the benchmark's own that reads one row of the screen as fast as the server
// answers. Xlib's types stay in the .cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tolmarin::bench {

class ScreenProbe {
 public:
  // Throws std::runtime_error if the display cannot be opened.
  explicit ScreenProbe(const std::string& display_name);
  ~ScreenProbe();
  ScreenProbe(const ScreenProbe&) = delete;
  ScreenProbe& operator=(const ScreenProbe&) = delete;

  // `width` pixels of the screen from (root_x, root_y) rightwards as RGB, into `rgb`; false if
  // the server would not give them.
  bool read_row(int root_x, int root_y, int width, std::vector<std::uint8_t>& rgb);

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace tolmarin::bench
