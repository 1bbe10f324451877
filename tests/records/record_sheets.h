// The names of the stand-in workbook's sheets that a job record reads and
// writes.
#pragma once

#include "host/model/workbook_sheets.h"

namespace vel::records::sheet_names {

inline constexpr const char* kDb = model::sheet::kDatabase.name;
inline constexpr const char* kHob = model::sheet::kHobGeneration.name;
inline constexpr const char* kSetup = model::sheet::kSingleCutterDiagram.name;
inline constexpr const char* kTools = model::sheet::kToolList.name;
inline constexpr const char* kSettings = model::sheet::kSettings.name;
inline constexpr const char* kNc = model::sheet::kNcOutput.name;

}  // namespace vel::records::sheet_names
