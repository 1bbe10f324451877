// CP932 (the Japanese Windows code page) bytes of the library's UTF-8
// texts, from one table compiled into every build, so that a text gives the
// same file, or the same refusal, whatever system the library runs on. The
// table holds only characters that CP932 maps both ways: a character that
// some converters map one way onto another's bytes (U+2212 onto those of
// U+FF0D, U+00A5 onto 0x5C) is refused, as Windows refuses it without best
// fit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vel::nc {

// The CP932 code of one character: a single byte below 0x100, else the lead
// byte times 256 plus the trail byte; nothing when CP932 has no such
// character.
std::optional<uint16_t> cp932Code(char32_t c);

// The CP932 bytes of a UTF-8 text, or nothing when a character has no CP932
// form or the text is no well-formed UTF-8.
std::optional<std::string> toCp932(std::string_view utf8);

}  // namespace vel::nc
