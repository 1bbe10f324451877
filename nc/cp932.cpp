#include "nc/cp932.h"

#include <algorithm>
#include <iterator>

#include "host/runtime/failure.h"
#include "host/runtime/utf16.h"

namespace vel::nc {

namespace {

struct Cp932Pair {
  uint16_t unicode;
  uint16_t code;
};

// Generated from the system's iconv by scripts/generate-cp932-table.
constexpr Cp932Pair kCp932Table[] = {
#include "nc/cp932_table.inc"
};

constexpr bool sortedByUnicode() {
  for (std::size_t i = 1; i < std::size(kCp932Table); ++i)
    if (kCp932Table[i - 1].unicode >= kCp932Table[i].unicode) return false;
  return true;
}
static_assert(sortedByUnicode(), "the CP932 table must be sorted by code point, each once");

}  // namespace

std::optional<uint16_t> cp932Code(char32_t c) {
  if (c > 0xFFFF) return std::nullopt;
  const auto it = std::lower_bound(std::begin(kCp932Table), std::end(kCp932Table), c,
                                   [](const Cp932Pair& p, char32_t x) { return p.unicode < x; });
  if (it == std::end(kCp932Table) || it->unicode != c) return std::nullopt;
  return it->code;
}

std::optional<std::string> toCp932(std::string_view utf8) {
  std::u16string units;
  try {
    units = utf8ToUtf16(utf8);
  } catch (const Failure&) {
    return std::nullopt;
  }
  std::string out;
  out.reserve(units.size() * 2);
  for (char16_t u : units) {
    // A surrogate (a character beyond the BMP) is in no CP932 row.
    const auto code = cp932Code(u);
    if (!code) return std::nullopt;
    if (*code > 0xFF) out += static_cast<char>(*code >> 8);
    out += static_cast<char>(*code & 0xFF);
  }
  return out;
}

}  // namespace vel::nc
