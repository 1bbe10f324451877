#include "host/runtime/utf16.h"

#include <gtest/gtest.h>

#include "host/runtime/failure.h"

namespace vel {
namespace {

// Texts the workbook holds: half-width katakana, the ideographic space,
// full-width brackets, and a character outside the BMP (a surrogate pair).
TEST(Utf16, RoundTripsTheWorkbooksTexts) {
  struct Case {
    const char* utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"G100", u"G100"},
      {"ｼﾝｸﾞﾙｶｯﾀｰ創成図", u"\uFF7C\uFF9D\uFF78\uFF9E\uFF99\uFF76\uFF6F\uFF80\uFF70\u5275\u6210\u56F3"},
      {"歯厚\u3000（旧）", u"\u6B6F\u539A\u3000\uFF08\u65E7\uFF09"},
      {"é\xF0\x9F\x98\x80", u"\u00E9\xD83D\xDE00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(Utf16, RefusesWhatDoesNotDecode) {
  const std::u16string badWide[] = {u"a\xD800", u"\xDC00z", std::u16string(1, u'\xD83D') + u"x"};
  for (const auto& w : badWide) EXPECT_THROW(utf16ToUtf8(w), Failure);
  const char* badNarrow[] = {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "a\xE3\x81"};
  for (const char* s : badNarrow) EXPECT_THROW(utf8ToUtf16(s), Failure) << s;
}

}  // namespace
}  // namespace vel
