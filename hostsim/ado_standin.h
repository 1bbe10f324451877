// A stand-in of ADO with the provider Microsoft.ACE.OLEDB.12.0, for the
// records database of the Windows DLLs: "ADODB.Connection",
// "ADODB.Recordset" and "ADODB.Command" (with its Parameters) as the
// session's createAutomationObject makes them, served through IDispatch.
//
// There is no Access database engine here. A stand-in Access file is a
// small file with its own signature; its table ALL_DATA lives in an SQLite
// file beside it (standInTableFile), so the statements really run. Only
// what Access SQL says differently is translated: "SELECT @@IDENTITY" is
// the connection's last inserted row. The provider takes what Access
// takes and fails as it does: a date parameter must hold a date (VT_DATE),
// a text parameter must fit its Size, a short text column holds 255
// characters at most, the connection string follows the OLE DB syntax
// (values in quotes), and a missing provider, file or table fails the
// Open with ADO's and the engine's messages.
#pragma once

#include <memory>
#include <string>

#include "host/model/model.h"

namespace vel::hostsim {

// What the stand-in system has installed.
struct AdoStandIn {
  bool adoInstalled = true;       // the ADODB classes can be made
  bool providerInstalled = true;  // Microsoft.ACE.OLEDB.12.0 is registered
  std::string lastConnectionString;  // of the latest Open
};
AdoStandIn& adoStandIn();

// A new ADO object of the program identifier; null for any other class, or
// when ADO is not installed.
std::shared_ptr<model::Object> makeAdoObject(const std::string& programId);

// Makes a new stand-in Access file at `path` (UTF-8) with an empty
// ALL_DATA; an existing file fails.
void createStandInAccessDatabase(const std::string& path);
// The SQLite file that holds the table of the stand-in Access file `path`.
std::string standInTableFile(const std::string& path);

}  // namespace vel::hostsim
