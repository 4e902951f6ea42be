// The one failure kind the program has: a state that no input can reach.
#pragma once

#include <stdexcept>

namespace tolmarin {

class InternalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tolmarin
