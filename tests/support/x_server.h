// An Xvfb server of the test's own, alive for as long as the object lives.
#pragma once

#include <sys/types.h>

#include <string>

namespace tolmarin::e2e {

struct ScreenSize {
  int width;
  int height;
};
constexpr ScreenSize kDefaultScreen{1024, 768};

class XServer {
 public:
  // Starts Xvfb on a display number it picks itself and returns once it accepts connections.
  // Throws std::runtime_error when it does not come up.
  explicit XServer(ScreenSize screen = kDefaultScreen);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":N", ready for DISPLAY.
  const std::string& display_name() const { return display_name_; }

  // Kills the server at once, as a crash would, and reaps it.
  void kill_now();

 private:
  pid_t pid_ = -1;
  std::string display_name_;
};

// A display name that no server listens on at the moment of the call.
std::string unused_display_name();

}  // namespace tolmarin::e2e
