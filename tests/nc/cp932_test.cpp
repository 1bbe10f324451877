// The CP932 table of the NC files: one strict table in every build. Natively
// it is checked against code points known from the CP932 layout; under wine
// (the Windows builds) also against the system's own conversion without
// best fit, character by character.
#include "nc/cp932.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vel::nc {
namespace {

TEST(Cp932Table, KnownCharactersHaveTheirCodes) {
  const struct {
    char32_t c;
    unsigned code;
  } cases[] = {
      {U'\0', 0x00},   {U'\t', 0x09},   {U'\n', 0x0A},   {U'\r', 0x0D},   {U'#', 0x23},
      {U'\\', 0x5C},   {U'~', 0x7E},    {U'\x7F', 0x7F}, {U'｡', 0xA1},    {U'ｱ', 0xB1},
      {U'ﾞ', 0xDE},    {U'ﾟ', 0xDF},    {U'　', 0x8140}, {U'、', 0x8141}, {U'。', 0x8142},
      {U'―', 0x815C},  {U'＼', 0x815F}, {U'～', 0x8160}, {U'∥', 0x8161},  {U'－', 0x817C},
      {U'￠', 0x8191}, {U'￡', 0x8192}, {U'￢', 0x81CA}, {U'０', 0x824F}, {U'Ａ', 0x8260},
      {U'ぁ', 0x829F}, {U'ア', 0x8341}, {U'Α', 0x839F},  {U'А', 0x8440},  {U'①', 0x8740},
      {U'Ⅰ', 0x8754},  {U'㈱', 0x878A}, {U'亜', 0x889F}, {U'歯', 0x8E95}, {U'車', 0x8ED4},
      {U'熙', 0xEAA4}, {U'髙', 0xFBFC}, {U'ⅰ', 0xFA40},  {U'￤', 0xFA55}, {U'\uE000', 0xF040},
  };
  for (const auto& c : cases) {
    const auto code = cp932Code(c.c);
    ASSERT_TRUE(code.has_value()) << std::hex << static_cast<unsigned>(c.c);
    EXPECT_EQ(*code, c.code) << std::hex << static_cast<unsigned>(c.c);
  }
}

// Characters that some converters map one way onto the bytes of another
// character (U+2212 onto the bytes of U+FF0D, U+00A5 onto 0x5C, ...), and
// characters CP932 has not: all refused in every build.
TEST(Cp932Table, OneWayAndMissingCharactersAreRefused) {
  const char32_t refused[] = {U'\u00A2', U'\u00A3', U'\u00A5', U'\u00AC', U'\u2014',       U'\u2016',
                              U'\u203E', U'\u2212', U'\u301C', U'é',      U'\u0080',       U'\u00A0',
                              U'\uF8F0', U'\uF8F3', U'\uFFFD', U'\uFEFF', char32_t{0xD800}};
  for (char32_t c : refused) EXPECT_FALSE(cp932Code(c).has_value()) << std::hex << static_cast<unsigned>(c);
}

TEST(Cp932Table, TextsConvertWholeOrNotAtAll) {
  EXPECT_EQ(toCp932(""), std::optional<std::string>(""));
  EXPECT_EQ(toCp932("O0001(歯ｷﾞｱ)"), std::optional<std::string>("O0001(\x8E\x95\xB7\xDE\xB1)"));
  EXPECT_EQ(toCp932("～－"), std::optional<std::string>("\x81\x60\x81\x7C"));
  EXPECT_FALSE(toCp932("X−1").has_value());                 // U+2212 minus sign
  EXPECT_FALSE(toCp932("10〜20").has_value());              // U+301C wave dash
  EXPECT_FALSE(toCp932("(\xF0\x9F\x94\xA7)").has_value());  // outside the BMP
  EXPECT_FALSE(toCp932("\xE6\xAD").has_value());            // cut-off UTF-8
  EXPECT_FALSE(toCp932("\xC0\xAF").has_value());            // overlong UTF-8
}

#ifdef _WIN32
// The system's code page 932 without best fit agrees with the table on every
// BMP character, except the five that only Windows gives single bytes to
// (U+0080 and U+F8F0 to U+F8F3 as 0x80, 0xA0 and 0xFD to 0xFF), which the
// table refuses as CP932 proper does.
TEST(Cp932Table, AgreesWithTheSystemsConversionWithoutBestFit) {
  int compared = 0;
  for (unsigned c = 0; c < 0x10000; ++c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c == 0x80 || (c >= 0xF8F0 && c <= 0xF8F3)) continue;
    const wchar_t w = static_cast<wchar_t>(c);
    char bytes[4] = {};
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &w, 1, bytes, 4, nullptr, &usedDefault);
    std::optional<unsigned> system;
    if (n == 1 && !usedDefault) system = static_cast<unsigned char>(bytes[0]);
    if (n == 2 && !usedDefault)
      system = static_cast<unsigned char>(bytes[0]) * 256u + static_cast<unsigned char>(bytes[1]);
    const auto table = cp932Code(static_cast<char32_t>(c));
    EXPECT_EQ(table.has_value(), system.has_value()) << std::hex << c;
    if (table && system) {
      EXPECT_EQ(*table, *system) << std::hex << c;
    }
    ++compared;
  }
  EXPECT_GT(compared, 60000);
}
#endif

}  // namespace
}  // namespace vel::nc
