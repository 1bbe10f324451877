// UTF-8 (the library's texts) to and from UTF-16 (the host's strings and
// the wide file API). Both directions are strict: a text that does not
// decode (an unpaired surrogate, a malformed UTF-8 sequence) is a failure
// (TypeMismatch), never a silent replacement, so no text changes on the way.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vel {

std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

// A file or folder path from the library's UTF-8 text, and back. On Windows
// they go through UTF-16, the file system's own names: the narrow file API
// would read the bytes in the ANSI code page, and a folder named 歯車 would
// not be found. Elsewhere the bytes are the path.
std::filesystem::path pathFromUtf8(std::string_view text);
std::string pathToUtf8(const std::filesystem::path& path);

}  // namespace vel
