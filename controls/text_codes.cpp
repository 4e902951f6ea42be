// UTF-8 decoding for typed text.
#include "controls/text_codes.h"

namespace tolmarin {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLastCodePoint = 0x10FFFF;

// UTF-8 continuation bytes have the form 10xxxxxx.
bool is_continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Decodes the code point starting at `i` and moves `i` past it.
char32_t next_code_point(std::string_view s, std::size_t& i) {
  // `i` moves past the lead byte even when the sequence is bad, so a stray lead costs one byte and
  // one U+FFFD.
  const auto lead = static_cast<unsigned char>(s[i++]);
  int length = 0;
  char32_t code = 0;
  char32_t smallest = 0;  // below this the sequence is overlong
  if (lead < 0x80) return lead;
  if ((lead & 0xE0) == 0xC0) {
    length = 1;
    code = lead & 0x1F;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 2;
    code = lead & 0x0F;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 3;
    code = lead & 0x07;
    smallest = 0x10000;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < length; ++k) {
    // A short sequence stops at the first byte that is not a continuation and leaves it unread.
    // That byte is then decoded on its own, so "\xC3A" gives U+FFFD then 'A'.
    if (i >= s.size() || !is_continuation(static_cast<unsigned char>(s[i]))) return kReplacement;
    code = (code << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  // An overlong form such as C0 80 decodes to 0, below 0x80, so it becomes U+FFFD. Leads F4 90 and
  // up, and F5 to F7, pass the masks but exceed 0x10FFFF here.
  if (code < smallest || code > kLastCodePoint || surrogate) return kReplacement;
  return code;
}

}  // namespace

std::u16string utf8_to_utf16(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t code = next_code_point(utf8, i);
    if (code < 0x10000) {
      out.push_back(static_cast<char16_t>(code));
    } else {
      // A code point above the BMP becomes a surrogate pair. U+1F600 has offset 0xF600, which
      // gives 0xD800 + 0x3D = 0xD83D, then 0xDC00 + 0x200 = 0xDE00.
      const char32_t offset = code - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
    }
  }
  return out;
}

}  // namespace tolmarin
