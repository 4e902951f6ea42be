// Builds the Debian package with CPack into a temporary folder and unpacks it with dpkg-deb.
#include "tests/package/unpacked_package.h"

#include <cstdlib>
#include <stdexcept>

#include "tests/package/command.h"

namespace tolmarin::package_test {
namespace {

// mkdtemp replaces the trailing six X's in place with a unique name and creates that folder, so
// the edited pattern string itself becomes the returned path.
std::filesystem::path make_temporary_folder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "tolmarin_package_XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

// folder_ is declared before root_, so it is initialised first and root_ can be built from it.
UnpackedPackage::UnpackedPackage() : folder_(make_temporary_folder()), root_(folder_ / "root") {
  try {
    run_successfully({TOLMARIN_CPACK_COMMAND, "-G", "DEB", "--config", TOLMARIN_CPACK_CONFIG, "-B",
                      folder_.string()});
    // Any .deb found in the folder is kept; if there are several, the last one the iteration
    // yields wins.
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      if (entry.path().extension() == ".deb") deb_ = entry.path();
    }
    if (deb_.empty()) throw std::runtime_error("cpack made no .deb in " + folder_.string());
    run_successfully({TOLMARIN_DPKG_DEB_COMMAND, "-x", deb_.string(), root_.string()});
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
  std::string value = run_successfully({TOLMARIN_DPKG_DEB_COMMAND, "--field", deb_.string(), name});
  while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
  return value;
}

}  // namespace tolmarin::package_test
