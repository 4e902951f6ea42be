// Names the runs of a test parametrised over the frame scales: "1x", "2x".
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace tolmarin::artwork {

inline std::string scale_name(const testing::TestParamInfo<int>& info) {
  return std::to_string(info.param) + "x";
}

}  // namespace tolmarin::artwork
