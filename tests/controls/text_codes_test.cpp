// Typed text as the 16-bit character codes the key handler takes.
#include "controls/text_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace tolmarin {
namespace {

TEST(Utf8ToUtf16, GivesOneCodePerUnit) {
  const struct {
    const char* utf8;
    std::u16string utf16;
  } cases[] = {
      {"+-/* ", u"+-/* "},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
      {"a\xFF"
       "b",
       {u'a', 0xFFFD, u'b'}},
      {"\xC3", {0xFFFD}},
      {"\xC0\xAF", {0xFFFD}},          // overlong "/"
      {"\xED\xA0\x80", {0xFFFD}},      // a surrogate half
      {"\xF4\x90\x80\x80", {0xFFFD}},  // beyond U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_to_utf16(c.utf8), c.utf16) << c.utf8;
}

}  // namespace
}  // namespace tolmarin
