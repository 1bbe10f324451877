/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, and builds file paths on top of
 * that. Each direction first assembles a whole code point, checks it, and only then writes it in
 * the other encoding. Input that does not decode leaves through badText as a Failure, so a caller
 * gets the complete result or none.
 */
#include "host/runtime/utf16.h"

#include "host/runtime/failure.h"

namespace vel {

namespace {

[[noreturn]] void badText(const char* why) { fail(ErrorNumber::TypeMismatch, why); }

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // UTF-16 never needs more units than UTF-8 has bytes (three bytes give one unit, four give two),
  // so this one reservation is enough.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for ASCII below.
    const auto b0 = static_cast<unsigned char>(text[i]);
    char32_t cp = 0;
    std::size_t length = 0;
    if (b0 < 0x80) {
      cp = b0;
      length = 1;
    } else if ((b0 & 0xE0) == 0xC0) {
      cp = b0 & 0x1F;
      length = 2;
    } else if ((b0 & 0xF0) == 0xE0) {
      cp = b0 & 0x0F;
      length = 3;
    } else if ((b0 & 0xF8) == 0xF0) {
      cp = b0 & 0x07;
      length = 4;
    } else {
      badText("malformed UTF-8 text");
    }
    if (i + length > text.size()) badText("truncated UTF-8 text");
    for (std::size_t k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) badText("malformed UTF-8 text");
      // Each continuation byte adds six bits: E6 AD AF goes 0x6, 0x1AD, 0x6B6F.
      cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogate code points and values past U+10FFFF are
    // not UTF-8.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
      badText("malformed UTF-8 text");
    if (cp < 0x10000) {
      out.push_back(static_cast<char16_t>(cp));
    } else {
      // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and whose lower ten bits 0x200 give
      // DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
    i += length;
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
        badText("unpaired surrogate in a text");
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      // The low half is used up; if the loop met it again, it would fail as unpaired.
      ++i;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      badText("unpaired surrogate in a text");
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::filesystem::path pathFromUtf8(std::string_view text) {
#if defined(_WIN32)
  const std::u16string wide = utf8ToUtf16(text);
  // wchar_t has 16 bits on Windows, so the units carry over one to one.
  return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
#else
  return std::filesystem::path(std::string(text));
#endif
}

std::string pathToUtf8(const std::filesystem::path& path) {
#if defined(_WIN32)
  const std::wstring& wide = path.native();
  return utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
#else
  return path.string();
#endif
}

}  // namespace vel
