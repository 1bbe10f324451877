// Module state of the records database: the connection objects of the
// running command, the last statement text and the current job record.
#pragma once

#include <memory>
#include <string>

#include "host/runtime/run.h"
#include "records/job_record.h"
#include "records/records_connection.h"

namespace vel::records {

struct RecordsState {
  std::unique_ptr<Connection> connection;  // dbConnection
  std::unique_ptr<Recordset> recordset;  // dbRecordset
  std::string sqlText;
  JobRecord record;
  std::optional<CellName> joinedCellWithComma;  // of the last collection

  // Back to the initial state; releasing the objects closes them.
  void reset();
};

RecordsState& recordsState();
ModuleDescriptor recordsModule();

}  // namespace vel::records
