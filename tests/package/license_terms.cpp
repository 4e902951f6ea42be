// Who holds the copyright and on what terms, as the source tree's LICENSE and the package's
// machine-readable copyright file each state it.
#include "tests/package/license_terms.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

namespace tolmarin::package_test {
namespace {

std::vector<std::string> read_lines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \n");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \n") - first + 1));
}

// The value of `field` ("Name: value") on `line`, or nothing if the line is another field.
std::optional<std::string> field_value(const std::string& line, std::string_view field) {
  const std::string prefix = std::string(field) + ":";
  if (!line.starts_with(prefix)) return std::nullopt;
  return trimmed(std::string_view(line).substr(prefix.size()));
}

}  // namespace

LicenseTerms read_license_file(const std::filesystem::path& path) {
  constexpr std::string_view kCopyright = "Copyright (c) ";
  const std::vector<std::string> lines = read_lines(path);
  LicenseTerms result;
  std::ostringstream terms;
  bool in_terms = false;
  for (const std::string& line : lines) {
    if (in_terms) {
      terms << line << '\n';
    } else if (line.starts_with(kCopyright)) {
      result.holders = line.substr(kCopyright.size());
      in_terms = true;
    }
  }
  result.terms = trimmed(terms.str());
  return result;
}

LicenseTerms read_debian_copyright(const std::filesystem::path& path) {
  const std::vector<std::string> lines = read_lines(path);
  LicenseTerms result;
  std::string license;
  // Header, Files and License paragraphs are separated by blank lines.
  bool in_files = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) {
      in_files = false;
    } else if (field_value(line, "Files")) {
      in_files = license.empty();
    } else if (in_files && field_value(line, "Copyright")) {
      result.holders = *field_value(line, "Copyright");
    } else if (in_files && field_value(line, "License")) {
      license = *field_value(line, "License");
    } else if (!license.empty() && field_value(line, "License") == license &&
               i + 1 < lines.size() && lines[i + 1].starts_with(' ')) {
      // The stand-alone paragraph: continuation lines, " ." for a blank one. A line of spaces
      // only is where some parsers end the paragraph, so it ends it here too.
      std::ostringstream terms;
      for (++i; i < lines.size() && lines[i].starts_with(' ') && !trimmed(lines[i]).empty(); ++i) {
        terms << (lines[i] == " ." ? "" : lines[i].substr(1)) << '\n';
      }
      result.terms = trimmed(terms.str());
    }
  }
  return result;
}

}  // namespace tolmarin::package_test
