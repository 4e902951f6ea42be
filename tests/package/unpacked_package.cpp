// Builds the Debian package with CPack into a temporary folder and unpacks it with dpkg-deb.
#include "tests/package/unpacked_package.h"

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/unique_fd.h"

namespace tolmarin::package_test {
namespace {

// Packing runs the build's preinstall step, which has nothing to do once the tree is built.
constexpr auto kCommandTimeout = std::chrono::seconds(120);

// Runs `argv` and returns what it wrote to stdout and stderr; throws if it fails.
std::string run(const std::vector<std::string>& argv) {
  e2e::UniqueFd output(memfd_create("package-command", MFD_CLOEXEC));
  if (!output.valid()) throw std::runtime_error("memfd_create failed");
  const pid_t pid =
      e2e::spawn_process(argv, e2e::current_environment(), {{1, output.get()}, {2, output.get()}});
  std::optional<e2e::ExitStatus> status = e2e::wait_for_exit(pid, kCommandTimeout);
  if (!status) status = e2e::end_process(pid, SIGKILL, std::chrono::seconds(1));

  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  for (off_t at = 0; (got = pread(output.get(), buffer, sizeof buffer, at)) > 0; at += got) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (!status->succeeded()) {
    throw std::runtime_error(argv.front() + " " + status->describe() + ":\n" + text);
  }
  return text;
}

std::filesystem::path make_temporary_folder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "tolmarin_package_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

UnpackedPackage::UnpackedPackage() : folder_(make_temporary_folder()), root_(folder_ / "root") {
  try {
    run({TOLMARIN_CPACK_COMMAND, "-G", "DEB", "--config", TOLMARIN_CPACK_CONFIG, "-B",
         folder_.string()});
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      if (entry.path().extension() == ".deb") deb_ = entry.path();
    }
    if (deb_.empty()) throw std::runtime_error("cpack made no .deb in " + folder_.string());
    run({TOLMARIN_DPKG_DEB_COMMAND, "-x", deb_.string(), root_.string()});
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    throw;
  }
}

UnpackedPackage::~UnpackedPackage() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string UnpackedPackage::field(const std::string& name) const {
  std::string value = run({TOLMARIN_DPKG_DEB_COMMAND, "--field", deb_.string(), name});
  while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
  return value;
}

}  // namespace tolmarin::package_test
