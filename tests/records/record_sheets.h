// The names of the stand-in workbook's sheets that a job record reads and
// writes.
#pragma once

namespace vel::records::sheet_names {

inline constexpr const char* kDb = "データベース";
inline constexpr const char* kHob = "ホブ創成図";
inline constexpr const char* kSetup = "ｼﾝｸﾞﾙｶｯﾀｰ創成図";
inline constexpr const char* kTools = "ｼﾝｸﾞﾙｶｯﾀｰ";
inline constexpr const char* kSettings = "設定";
inline constexpr const char* kNc = "調整&NCプログラム出力";

}  // namespace vel::records::sheet_names
