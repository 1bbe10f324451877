// A fresh folder under the system's temporary directory for one test, and
// a new records database in it bound to the workbook's R7.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "host/model/workbook_sheets.h"
#include "hostsim/hostsim.h"

namespace vel::testing {

inline std::filesystem::path makeTempFolder(const std::string& prefix) {
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const auto p = std::filesystem::temp_directory_path() /
                 (prefix + std::to_string(::getpid()) + "-" + std::to_string(stamp));
  std::filesystem::create_directories(p);
  return p;
}

// Creates the database file through the explicit command and enters its
// path in R7 of the database sheet.
inline void useNewRecordsDatabase(hostsim::Session& session, const std::filesystem::path& file) {
  session.call("createRecordsDatabase", {Value::text(file.string())});
  session.sheet(model::sheet::kDatabase.name)->put("R7", Value::text(file.string()));
}

}  // namespace vel::testing
