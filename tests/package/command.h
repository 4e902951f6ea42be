// Running the packaging tools (cpack, dpkg-deb, lintian, ...) and collecting what they print.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace tolmarin::package_test {

struct CommandResult {
  e2e::ExitStatus status;
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs `argv` with `environment` and waits for it; one that hangs is killed and reported as
// killed. Throws std::runtime_error when it cannot be started.
CommandResult run_command(const std::vector<std::string>& argv,
                          const std::vector<std::string>& environment);
CommandResult run_command(const std::vector<std::string>& argv);

// Runs `argv` and returns its standard output; throws std::runtime_error with all it printed when
// it fails.
std::string run_successfully(const std::vector<std::string>& argv);

// Where `name` is found in PATH, or nothing when it is not installed.
std::optional<std::filesystem::path> find_program(const std::string& name);

}  // namespace tolmarin::package_test
