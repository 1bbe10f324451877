// Sheets and settings the NC tests share.
#pragma once

#include <string>

#include "host/model/workbook_sheets.h"
#include "hostsim/hostsim.h"

namespace vel::nc::testing {

inline constexpr const char* kAdjust = model::sheet::kNcOutput.name;
inline constexpr const char* kSettings = model::sheet::kSettings.name;
inline constexpr const char* kSetup = model::sheet::kSingleCutterDiagram.name;
inline constexpr const char* kCoords = model::sheet::kMachiningCoordinates.name;
inline constexpr const char* kCorrections = model::sheet::kProfileCorrection.name;
inline constexpr const char* kProgram = model::sheet::kNcProgram.name;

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
