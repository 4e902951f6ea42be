// The Debian package CPack builds from this build tree, unpacked into a temporary folder.
#pragma once

#include <filesystem>
#include <string>

namespace tolmarin::package_test {

class UnpackedPackage {
 public:
  // Runs cpack and dpkg-deb. Throws std::runtime_error with their output when either fails.
  UnpackedPackage();
  // Removes the package and everything unpacked from it.
  ~UnpackedPackage();
  UnpackedPackage(const UnpackedPackage&) = delete;
  UnpackedPackage& operator=(const UnpackedPackage&) = delete;

  // The package file itself.
  const std::filesystem::path& deb() const { return deb_; }
  // The unpacked file tree, holding usr/...
  const std::filesystem::path& root() const { return root_; }
  // The value of a control field such as "Depends", or empty when the package has none.
  std::string field(const std::string& name) const;

 private:
  std::filesystem::path folder_;
  std::filesystem::path deb_;
  std::filesystem::path root_;
};

}  // namespace tolmarin::package_test
