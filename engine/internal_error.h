// The failure of the program's own logic: a state that no input should reach. The window system's
// and the decoder's failures have kinds of their own.
#pragma once

#include <stdexcept>

namespace tolmarin {

class InternalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tolmarin
