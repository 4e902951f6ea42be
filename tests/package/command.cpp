// Running the packaging tools (cpack, dpkg-deb, lintian, ...) and collecting what they print.
#include "tests/package/command.h"

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "tests/support/unique_fd.h"

namespace tolmarin::package_test {
namespace {

// Packing runs the build's preinstall step, which has nothing to do once the tree is built;
// lintian takes a few seconds.
constexpr auto kCommandTimeout = std::chrono::seconds(120);

// A memory file takes the output: a pipe could fill up and stall a child nobody reads yet.
e2e::UniqueFd make_output_file(const char* name) {
  e2e::UniqueFd file(memfd_create(name, MFD_CLOEXEC));
  if (!file.valid()) throw std::runtime_error("memfd_create failed");
  return file;
}

std::string read_all(const e2e::UniqueFd& file) {
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  for (off_t at = 0; (got = pread(file.get(), buffer, sizeof buffer, at)) > 0; at += got) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

}  // namespace

CommandResult run_command(const std::vector<std::string>& argv,
                          const std::vector<std::string>& environment) {
  const e2e::UniqueFd output = make_output_file("command-output");
  const e2e::UniqueFd errors = make_output_file("command-errors");
  const pid_t pid = e2e::spawn_process(argv, environment, {{1, output.get()}, {2, errors.get()}});
  std::optional<e2e::ExitStatus> status = e2e::wait_for_exit(pid, kCommandTimeout);
  if (!status) status = e2e::end_process(pid, SIGKILL, std::chrono::seconds(1));
  return {*status, read_all(output), read_all(errors)};
}

CommandResult run_command(const std::vector<std::string>& argv) {
  return run_command(argv, e2e::current_environment());
}

std::string run_successfully(const std::vector<std::string>& argv) {
  CommandResult result = run_command(argv);
  if (!result.status.succeeded()) {
    throw std::runtime_error(argv.front() + " " + result.status.describe() + ":\n" + result.output +
                             result.errors);
  }
  return std::move(result.output);
}

std::optional<std::filesystem::path> find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::filesystem::path candidate = std::filesystem::path(folders.substr(0, colon)) / name;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(candidate, ignored) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    folders.remove_prefix(colon == std::string_view::npos ? folders.size() : colon + 1);
  }
  return std::nullopt;
}

}  // namespace tolmarin::package_test
