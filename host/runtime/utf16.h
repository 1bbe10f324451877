// UTF-8 (the library's texts) to and from UTF-16 (the host's strings and
// the wide file API). Both directions are strict: a text that does not
// decode (an unpaired surrogate, a malformed UTF-8 sequence) is a failure
// (TypeMismatch), never a silent replacement, so no text changes on the way.
#pragma once

#include <string>
#include <string_view>

namespace vel {

std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace vel
