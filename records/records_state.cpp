#include "records/records_state.h"

namespace vel::records {

void RecordsState::reset() {
  // Released before the connection its statement runs on.
  recordset.reset();
  connection.reset();
  sqlText.clear();
  record = JobRecord{};
  joinedCellWithComma.reset();
}

RecordsState& recordsState() {
  return moduleState<RecordsState>();
}

ModuleDescriptor recordsModule() {
  auto reset = [] { recordsState().reset(); };
  return {"records", nullptr, reset, reset};
}

}  // namespace vel::records
