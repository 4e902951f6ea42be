// The launch settings come from the test process's environment, so that one test executable runs
// each program it is registered for; the viewer itself reads no environment.
#include "tests/support/viewer_launch.h"

#include <cstdlib>
#include <sstream>

namespace tolmarin::e2e {
namespace {

std::string environment_value(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream stream(text);
  for (std::string word; stream >> word;) result.push_back(word);
  return result;
}

}  // namespace

bool ViewerLaunch::under_wine() const {
  return !launcher.empty() &&
         std::filesystem::path(launcher.front()).filename().string().starts_with("wine");
}

ViewerLaunch launch_from_environment(const std::filesystem::path& default_program) {
  const std::string program = environment_value("TOLMARIN_E2E_PROGRAM");
  return {.program = program.empty() ? default_program : std::filesystem::path(program),
          .launcher = words(environment_value("TOLMARIN_E2E_LAUNCHER")),
          .window_manager = environment_value("TOLMARIN_E2E_WINDOW_MANAGER")};
}

}  // namespace tolmarin::e2e
