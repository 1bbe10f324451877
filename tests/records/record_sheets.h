// The names of the stand-in workbook's sheets that a job record reads and
// writes, and the save as the close handler makes it.
#pragma once

#include <vector>

#include "host/model/workbook_sheets.h"
#include "host/runtime/value.h"
#include "hostsim/session.h"

namespace vel::records::sheet_names {

inline constexpr const char* kDb = model::sheet::kDatabase.name;
inline constexpr const char* kHob = model::sheet::kHobGeneration.name;
inline constexpr const char* kSetup = model::sheet::kSingleCutterDiagram.name;
inline constexpr const char* kTools = model::sheet::kToolList.name;
inline constexpr const char* kSettings = model::sheet::kSettings.name;
inline constexpr const char* kNc = model::sheet::kNcOutput.name;

// Calls saveToDatabase with ok = True; the value ok comes back with.
inline Value saveToDatabase(hostsim::Session& session) {
  std::vector<Value> args = {Value::boolean(true)};
  session.call("saveToDatabase", args);
  return args[0];
}

}  // namespace vel::records::sheet_names
