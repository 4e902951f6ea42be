// What Debian's and freedesktop.org's checkers say about the package, and the documents Debian
// wants in every package. A checker that is not installed skips its test; scripts/deps.sh
// installs them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/package/command.h"
#include "tests/package/license_terms.h"
#include "tests/package/package_fixture.h"

namespace tolmarin::package_test {
namespace {

namespace fs = std::filesystem;

// The lines of `text` that, leading blanks aside, start with one of `prefixes`.
std::vector<std::string> lines_starting_with(const std::string& text,
                                             std::initializer_list<std::string_view> prefixes) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::string_view content =
        std::string_view(line).substr(std::min(line.size(), line.find_first_not_of(' ')));
    for (std::string_view prefix : prefixes) {
      if (content.starts_with(prefix)) found.push_back(line);
    }
  }
  return found;
}

bool contains_line(const std::string& text, std::string_view wanted) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line == wanted) return true;
  }
  return false;
}

// Terminal text as man writes it into a pipe: bold and underline are a character, a backspace and
// the character again (or an underscore first).
std::string without_overstrike(const std::string& text) {
  std::string plain;
  for (char c : text) {
    if (c == '\b') {
      if (!plain.empty()) plain.pop_back();
    } else {
      plain.push_back(c);
    }
  }
  return plain;
}

std::vector<fs::path> files_in(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(folder, missing)) files.push_back(entry.path());
  return files;
}

#define FIND_CHECKER_OR_SKIP(variable, name)                   \
  const std::optional<fs::path> variable = find_program(name); \
  if (!(variable)) GTEST_SKIP() << (name) << " is not installed (scripts/deps.sh installs it)"

TEST_F(Package, LintianFindsNoErrorsOrWarningsAndNoMissingHardening) {
  FIND_CHECKER_OR_SKIP(lintian, "lintian");
  const CommandResult result =
      run_command({lintian->string(), "--pedantic", "--display-info", "--display-experimental",
                   "--show-overrides", package().deb().string()});
  // For the record: the informational and pedantic tags that stay, and the overrides with why.
  std::cout << "lintian --pedantic " << package().deb().filename().string() << ":\n"
            << result.output;
  ASSERT_TRUE(result.status.succeeded()) << result.status.describe() << "\n" << result.errors;
  EXPECT_EQ(lines_starting_with(result.output, {"E: ", "W: "}), std::vector<std::string>{});
  // Whatever their severity: the build asks for every one of these.
  std::vector<std::string> hardening;
  for (const std::string& line : lines_starting_with(result.output, {"E: ", "W: ", "I: ", "P: "})) {
    if (line.find(" hardening-") != std::string::npos) hardening.push_back(line);
  }
  EXPECT_EQ(hardening, std::vector<std::string>{});
}

TEST_F(Package, AppStreamAcceptsTheMetadataAndFindsItsDesktopEntry) {
  FIND_CHECKER_OR_SKIP(appstreamcli, "appstreamcli");
  const std::vector<fs::path> metainfo = files_in(installed("share/metainfo"));
  ASSERT_FALSE(metainfo.empty()) << "no AppStream metadata in the package";

  // validate reads each file on its own; validate-tree also matches the file name against the id
  // and looks for the desktop entry the metadata launches.
  std::vector<std::vector<std::string>> commands;
  commands.reserve(metainfo.size() + 1);
  for (const fs::path& file : metainfo) {
    commands.push_back(
        {appstreamcli->string(), "validate", "--no-net", "--pedantic", file.string()});
  }
  commands.push_back({appstreamcli->string(), "validate-tree", "--no-net", "--pedantic",
                      package().root().string()});
  for (const std::vector<std::string>& command : commands) {
    const CommandResult result = run_command(command);
    std::cout << "appstreamcli " << command[1] << ":\n" << result.output;
    EXPECT_TRUE(result.status.succeeded()) << result.status.describe() << "\n"
                                           << result.output << result.errors;
    EXPECT_EQ(lines_starting_with(result.output, {"E: ", "W: "}), std::vector<std::string>{});
  }
}

TEST_F(Package, DesktopEntryValidatesWithoutAnyRemark) {
  FIND_CHECKER_OR_SKIP(validator, "desktop-file-validate");
  const fs::path entry = installed("share/applications/tolmarin.desktop");
  ASSERT_TRUE(fs::is_regular_file(entry)) << entry;
  const CommandResult result = run_command({validator->string(), entry.string()});
  EXPECT_TRUE(result.status.succeeded()) << result.status.describe();
  EXPECT_EQ(result.output + result.errors, "");
}

TEST_F(Package, ManualPageRendersWithoutWarningsAndHasTheUsualSections) {
  FIND_CHECKER_OR_SKIP(man, "man");
  const fs::path page = installed("share/man/man1/tolmarin.1.gz");
  ASSERT_TRUE(fs::is_regular_file(page)) << page;
  // As lintian renders pages, but with every one of groff's warnings on.
  std::vector<std::string> environment = e2e::current_environment();
  environment = e2e::environment_with(environment, "LC_ALL", "C.UTF-8");
  environment = e2e::environment_with(environment, "MANWIDTH", "80");
  environment = e2e::environment_with(environment, "MANROFFSEQ", "");
  const CommandResult result = run_command(
      {man->string(), "--warnings=w", "-E", "UTF-8", "-l", "-Tutf8", page.string()}, environment);
  EXPECT_TRUE(result.status.succeeded()) << result.status.describe();
  EXPECT_EQ(result.errors, "");

  const std::string text = without_overstrike(result.output);
  for (const char* section :
       {"NAME", "SYNOPSIS", "DESCRIPTION", "CONTROLS", "EXIT STATUS", "FILES"}) {
    EXPECT_TRUE(contains_line(text, section)) << "no " << section << " section in\n" << text;
  }
}

TEST_F(Package, CopyrightFileStatesTheLicenseAndChangelogNamesThisVersion) {
  const fs::path documents = installed("share/doc/tolmarin");
  const fs::path copyright = documents / "copyright";
  ASSERT_TRUE(fs::is_regular_file(copyright)) << copyright;
  const LicenseTerms stated = read_debian_copyright(copyright);
  EXPECT_FALSE(stated.terms.empty()) << "no license text in " << copyright;
  const LicenseTerms license = read_license_file(TOLMARIN_LICENSE_FILE);
  EXPECT_EQ(stated.holders, license.holders);
  EXPECT_EQ(stated.terms, license.terms);

  // gzip is one of the programs every Debian system has.
  const std::string changelog =
      run_successfully({"gzip", "-dc", (documents / "changelog.Debian.gz").string()});
  const std::string top = "tolmarin (" + package().field("Version") + ") ";
  EXPECT_TRUE(changelog.starts_with(top)) << "the changelog does not begin with " << top << ":\n"
                                          << changelog;
}

}  // namespace
}  // namespace tolmarin::package_test
