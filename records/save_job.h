// Saving the current job as a row of ALL_DATA: a new row for a job without
// an ID, else an update of its row after the key-field and update-time
// checks. The insert and the updates run in one transaction.
#pragma once

#include <optional>

namespace vel::records {

// ok: set by the caller to true; false when the save was refused (the
// user's No to the key-field question among the refusals) or failed (then
// nothing was stored).
void saveToDatabase(bool& ok);
// False when no row has the record's ID; true when the key fields are
// unchanged or the user agrees to overwrite them. This entry ends the run
// on No; the save itself takes a No as a refusal.
bool confirmChangedKeyFields();
// True, after moving the record's update time to now, when the stored
// update time equals the record's.
bool checkUpdateTime();
// Inserts the new row and takes its ID into the record (the header cells
// are written after the commit).
void insertRecord();
// The header update and the joined-values update of the record's row.
// Given the update time that the check found stored, the header update
// changes the row only while it still holds that time; false when it did
// not (another workbook saved the job since), and nothing is changed then.
bool updateRecord(std::optional<double> storedUpdateTime = std::nullopt);

}  // namespace vel::records
