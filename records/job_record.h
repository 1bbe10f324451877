// The job record: one row of ALL_DATA, the inputs of one job, and where each
// of its fields lives in the workbook.
//
// Thirteen fields hold a fixed list of cells as one text (JoinedValues):
// each cell's default text, joined by "," without quoting. Stored records
// use this form, so a "," typed into a listed cell shifts the later values
// when the record is read back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/model/sheet_cells.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/value.h"

namespace vel::records {

// Sheets of the record, by document type.
inline constexpr int kHobGenerationSheetType = model::sheet::kHobGeneration.documentType;
inline constexpr int kSetupSheetType = model::sheet::kSingleCutterDiagram.documentType;
inline constexpr int kToolListSheetType = model::sheet::kToolList.documentType;
inline constexpr int kSettingsSheetType = model::sheet::kSettings.documentType;
inline constexpr int kNcOutputSheetType = model::sheet::kNcOutput.documentType;
// The record header of the database sheet (C2:C9).
inline constexpr const char* kIdCell = "C2";
inline constexpr const char* kCreatedDateCell = "C3";
inline constexpr const char* kUpdateTimeCell = "C4";
inline constexpr const char* kHeaderTextCells[5] = {"C5", "C6", "C7", "C8", "C9"};
inline constexpr const char* kHeaderTextColumns[5] = {"productionNum", "customerName", "partName", "partNum",
                                                      "comment"};
// Z, Mn, Pa, Beta on ホブ創成図.
inline constexpr const char* kGearDataCells[4] = {
    model::cells::hob_generation::kTeethCell, model::cells::hob_generation::kModuleCell,
    model::cells::hob_generation::kPressureAngleCell, model::cells::hob_generation::kHelixAngleCell};
inline constexpr const char* kGearDataColumns[4] = {"Z", "Mn", "Pa", "Beta"};
inline constexpr const char* kToolNameCell = model::cells::single_cutter_diagram::kSelectedToolCell;
// The tool list: names in row 3 of D..N, the six dimensions in rows 4..9.
inline constexpr int kToolLastColumn = model::cells::tool_list::kLastColumn;
inline constexpr int kToolNameRow = model::cells::tool_list::kNameRow;
inline constexpr int kToolFirstSpecRow = model::cells::tool_list::kTipRadiusRow;
inline constexpr int kToolSpecCount = model::cells::tool_list::kDimensionCount;

// The stored row of one job.
inline constexpr const char* kSelectRecordById = "SELECT * FROM ALL_DATA WHERE ID = ?";

struct JobRecord {
  Value ID;                // C2 as the cell holds it: Empty for a job never saved
  double createdDate = 0;  // OLE date serials
  double updateTime = 0;
  std::string productionNum;
  std::string customerName;
  std::string partName;
  std::string partNum;
  std::string comment;
  double Z = 0;
  double Mn = 0;
  double Pa = 0;
  double Beta = 0;
  std::string HobGeneration;
  std::string ToolName;
  std::string toolSpec;
  std::string toothFinish;
  std::string rootFinish;
  std::string toothRough;
  std::string rootProcess;
  std::string rootProcessX;
  std::string rootProcessY;
  std::string roughProcess;
  std::string roughProcessX;
  std::string roughProcessY;
  std::string roughProcessSetting;
  std::string makeProg;
};

// A new job: its ID equals the empty text.
bool isNewRecord(const JobRecord& r);

// One JoinedValues field with fixed cells. toolSpec is not among them: its
// column is found by the tool name.
struct JoinedField {
  const char* column;             // column of ALL_DATA
  std::string JobRecord::*field;  // field of the record
  int sheetType;
  std::vector<std::string> cells;  // in list order
  // Loading writes the pieces down from the first cell as one block (the
  // process lists and the offset tables).
  bool listDownFromFirst;
  // A root-offset table's column: loading empties it from the first cell
  // down to this row (the last the run reads) before it writes the pieces,
  // so no row of the job before stays below the record's. 0 for the others.
  int clearedDownTo = 0;
};
// The twelve fixed-cell fields, in record order (HobGeneration, then
// toothFinish .. makeProg). The collection reads these cells and loading
// writes them back: this is the one list of them.
const std::vector<JoinedField>& joinedFields();
// One of them by its column; any other name fails.
const JoinedField& joinedField(const std::string& column);

// The 22 rows of the path columns C, D, E of ｼﾝｸﾞﾙｶｯﾀｰ創成図.
const std::vector<int>& pathColumnRows();

// Default texts of the values joined by ",".
std::string joinValues(const std::vector<Value>& values);
// The pieces of a joined text, split at every ",".
std::vector<std::string> splitJoinedValues(const std::string& text);

// A text of the record as the value to write into a cell: the host reads a
// written text as typed input ("007" becomes 7, "12-3" a date), and keeps
// the text after a leading apostrophe as it is. "" leaves the cell empty.
Value cellTextValue(const std::string& text);

// A cell value as a date serial: Empty 0, a number or date itself, a text in
// the form "yyyy/m/d", "yyyy/m/d h:mm" or "yyyy/m/d h:mm:ss", or a number's
// text. Anything else fails.
double toDateSerial(const Value& v);

// The current record (module state).
JobRecord& currentRecord();

// A cell by its sheet's name and its address.
struct CellName {
  std::string sheet;
  std::string address;
};
// The first cell of a joined field whose text held a "," at the last
// collection: the stored form cannot keep such a value apart from the next
// one, so a save must not store it. None when every value can be stored.
const std::optional<CellName>& joinedCellWithComma();

// Fills the current record from the cells. Reads only.
void collectRecordData();

}  // namespace vel::records
