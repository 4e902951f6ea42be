// The test suite every package test belongs to, so that one process builds the package once.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/package/unpacked_package.h"

namespace tolmarin::package_test {

class Package : public testing::Test {
 protected:
  // Building the package takes seconds, so every test shares one.
  static void SetUpTestSuite() { package_ = std::make_unique<UnpackedPackage>(); }
  static void TearDownTestSuite() { package_.reset(); }

  static const UnpackedPackage& package() { return *package_; }
  static std::filesystem::path installed(const std::filesystem::path& path) {
    return package().root() / "usr" / path;
  }

 private:
  static inline std::unique_ptr<UnpackedPackage> package_;
};

}  // namespace tolmarin::package_test
