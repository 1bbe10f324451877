// File paths of the stand-in host as UTF-8 texts, the same on every
// platform: on Windows a narrow std::filesystem path would be in the ANSI
// code page, which cannot hold the workbook's Japanese folder names.
#pragma once

#include <filesystem>
#include <string>

namespace vel::hostsim {

inline std::filesystem::path utf8Path(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8Text(const std::filesystem::path& path) {
  const std::u8string u = path.u8string();
  return std::string(u.begin(), u.end());
}

}  // namespace vel::hostsim
