// Who holds the copyright and on what terms, as the source tree's LICENSE and the package's
// machine-readable copyright file each state it.
#pragma once

#include <filesystem>
#include <string>

namespace tolmarin::package_test {

struct LicenseTerms {
  std::string holders;  // years and names, as in "2026 Tolmarin developers"
  std::string terms;    // paragraphs separated by blank lines, without the copyright line
};

// From a LICENSE file: a "Copyright (c) <holders>" line, a blank line, then the terms. Empty
// fields when the file does not read that way.
LicenseTerms read_license_file(const std::filesystem::path& path);

// From a copyright file in Debian's machine-readable format: the Copyright field of its first
// Files paragraph and the text of the stand-alone License paragraph that paragraph names.
LicenseTerms read_debian_copyright(const std::filesystem::path& path);

}  // namespace tolmarin::package_test
