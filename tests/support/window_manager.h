// A window manager on a test's X server, alive for as long as the object lives.
#pragma once

#include <sys/types.h>

#include <string>

#include "tests/support/x_client.h"

namespace tolmarin::e2e {

class WindowManager {
 public:
  // Starts `program` on `display_name` and returns once it manages the screen, as `client`
  // (connected to the same server) sees. Throws std::runtime_error when it does not.
  WindowManager(const std::string& program, const std::string& display_name, XClient& client);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

 private:
  pid_t pid_ = -1;
};

}  // namespace tolmarin::e2e
