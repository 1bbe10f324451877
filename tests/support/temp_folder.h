// A fresh folder under the system's temporary directory for one test, and
// a new records database in it bound to the workbook's R7.
//
// The records tests run on the back end that VEL_RECORDS_BACKEND names: in
// the Windows builds "ado" makes each new records database a stand-in
// Access file (hostsim/ado_standin.h), which the DLL's code reaches through
// ADO; anything else, and every ELF build, an SQLite file that
// createRecordsDatabase makes.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/model/workbook_sheets.h"
#include "hostsim/hostsim.h"
#ifdef _WIN32
#include "hostsim/ado_standin.h"
#endif

namespace vel::testing {

inline std::filesystem::path makeTempFolder(const std::string& prefix) {
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const auto p = std::filesystem::temp_directory_path() /
                 (prefix + std::to_string(::getpid()) + "-" + std::to_string(stamp));
  std::filesystem::create_directories(p);
  return p;
}

inline bool recordsThroughAdo() {
#ifdef _WIN32
  const char* b = std::getenv("VEL_RECORDS_BACKEND");
  return b && std::string(b) == "ado";
#else
  return false;
#endif
}

// Creates the database file (through the explicit command, or as a stand-in
// Access file) and enters its path in R7 of the database sheet.
inline void useNewRecordsDatabase(hostsim::Session& session, const std::filesystem::path& file) {
#ifdef _WIN32
  if (recordsThroughAdo())
    hostsim::createStandInAccessDatabase(file.string());
  else
#endif
    session.call("createRecordsDatabase", {Value::text(file.string())});
  session.sheet(model::sheet::kDatabase.name)->put("R7", Value::text(file.string()));
}

// The SQLite file that holds the table of the records database `file`, for
// a test that looks at the stored rows (or locks them) behind the library.
inline std::string recordsTable(const std::filesystem::path& file) {
#ifdef _WIN32
  if (recordsThroughAdo()) return hostsim::standInTableFile(file.string());
#endif
  return file.string();
}

}  // namespace vel::testing
