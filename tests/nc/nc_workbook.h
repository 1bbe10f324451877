// Sheets and settings the NC tests share.
#pragma once

#include <string>

#include "hostsim/hostsim.h"

namespace vel::nc::testing {

inline constexpr const char* kAdjust = "調整&NCプログラム出力";
inline constexpr const char* kSettings = "設定";
inline constexpr const char* kSetup = "ｼﾝｸﾞﾙｶｯﾀｰ創成図";
inline constexpr const char* kCoords = "ｼﾝｸﾞﾙｶｯﾀｰ加工座標";
inline constexpr const char* kCorrections = "歯形&ﾊﾞｲｱｽ修正";
inline constexpr const char* kProgram = "NCﾌﾟﾛｸﾞﾗﾑ";

// 設定: the macro variable names L5:L40 (#500..#535), the five path
// programs G4:G8 (O1004..O1008) with their names C4:C8, and G12.
inline void fillNcSettings(hostsim::Worksheet& set) {
  for (int k = 0; k < 36; ++k) set.put(k + 5, 12, Value::text("#" + std::to_string(500 + k)));
  const char* calls[] = {"O1004", "O1005", "O1006", "O1007", "O1008"};
  for (int k = 0; k < 5; ++k) {
    set.put(k + 4, 7, Value::text(calls[k]));
    set.put(k + 4, 3, Value::text("PATH" + std::to_string(k + 1)));
  }
  set.put("G12", Value::text("O1012"));
}

}  // namespace vel::nc::testing
