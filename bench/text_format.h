// printf-style formatting into a std::string.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace tolmarin::bench {

template <typename... Args>
std::string format(const char* pattern, Args... args) {
  // A first call with a null buffer only measures the output. A negative result (an encoding
  // error) or empty output returns an empty string.
  const int length = std::snprintf(nullptr, 0, pattern, args...);
  if (length <= 0) return {};
  // One byte more than the length, for the terminating null snprintf writes; the resize below
  // removes it.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), pattern, args...);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace tolmarin::bench
