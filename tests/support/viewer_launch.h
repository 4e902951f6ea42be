// How the tests start the viewer: which program, through which launcher, and whether a window
// manager runs on the X server, as the test run chooses through the test process's environment.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tolmarin::e2e {

struct ViewerLaunch {
  std::filesystem::path program;
  // A program and its arguments that run `program`, such as Wine's loader; empty to run it
  // directly.
  std::vector<std::string> launcher;
  // Started on each test's X server before the viewer; empty for none.
  std::string window_manager;

  // The program is a Windows one run by Wine, in the prefix WINEPREFIX names.
  bool under_wine() const;
};

// The launch the test process's environment asks for:
//   TOLMARIN_E2E_PROGRAM         the program; `default_program` when unset
//   TOLMARIN_E2E_LAUNCHER        the launcher, its words separated by spaces; none when unset
//   TOLMARIN_E2E_WINDOW_MANAGER  the window manager's program; none when unset
ViewerLaunch launch_from_environment(const std::filesystem::path& default_program);

}  // namespace tolmarin::e2e
