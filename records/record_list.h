// The stored-records list on the database sheet (document type 33): the
// record header C2:C9, the database path cell R7 and the table 保管データ
// (header row 13, data rows from row 14, columns B to N), newest update
// first; the selection of a listed record and its deletion.
#pragma once

#include <cstdint>
#include <memory>

#include "host/model/model.h"
#include "host/model/workbook_sheets.h"

namespace vel::records {

inline constexpr int kDatabaseSheetType = model::sheet::kDatabase.documentType;
inline constexpr const char* kRecordListName = "保管データ";
inline constexpr int kRecordHeaderRow = 13;
inline constexpr int kFirstRecordRow = 14;
inline constexpr int kRecordColumns = 13;  // B..N
// The list shows at most this many records; one more fails the refresh.
inline constexpr int kMaxListedRecords = 1000000;

std::shared_ptr<model::Worksheet> databaseSheet();
// Protected without a password, filtering, sorting and row and column
// formatting left to the user.
void applyListProtection(model::Worksheet& sheet);

// Rewrites the table from every row of ALL_DATA; an empty database empties
// the table, says so and ends the run.
void refreshRecordList();
// Sorts the table by 更新日時, newest first.
void sortRecordList();
// The key in column B of the database sheet in the row of the active cell
// (of whichever sheet is active); refuses rows 1 to 13 and an empty or 0 key.
int32_t getSelectedRecordId();
// Deletes the selected record after a Yes/No question and lists again.
void deleteSelectedRecord();

}  // namespace vel::records
