// Typed text as the 16-bit character codes the key handler takes.
#pragma once

#include <string>
#include <string_view>

namespace tolmarin {

// UTF-8 to UTF-16 code units; a malformed sequence becomes U+FFFD.
std::u16string utf8_to_utf16(std::string_view utf8);

}  // namespace tolmarin
