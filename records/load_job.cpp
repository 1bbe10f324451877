// Loading a stored job. The joined fields of the record are split at ","
// into text pieces; a piece that reads as a number is written as typed
// input and becomes that number, every other piece and the record's texts
// are written so that the cell keeps the text. Tool dimensions are
// millimetres and degrees as the tool list holds them; they are only
// compared here.
#include "records/load_job.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hob/chart_output.h"
#include "hob/hob_generation_run.h"
#include "host/model/cell_blocks.h"
#include "host/runtime/convert.h"
#include "host/runtime/failure.h"
#include "host/runtime/run.h"
#include "host/runtime/value.h"
#include "records/job_record.h"
#include "records/record_list.h"
#include "records/records_connection.h"
#include "records/save_job.h"
#include "singlecutter/run_commands.h"
#include "singlecutter/single_cutter_inputs.h"

namespace vel::records {

namespace {

constexpr const char* kOldToolPrefix = "(旧）";

// Everything the load writes, read and checked before the first write.
struct StoredJob {
  std::array<Value, 3> keyAndDates;  // ID, createdDate, updateTime
  std::array<std::string, 5> headerTexts;
  std::array<Value, 4> gear;  // Z, Mn, Pa, Beta
  std::string toolName;
  std::vector<std::string> toolSpec;
  // The pieces of each joined field of joinedFields(), in its order.
  std::vector<std::vector<std::string>> pieces;
};

// A database null in a text field reads as "".
std::string textField(const Value& v) {
  return v.type() == ValueType::Null || v.isEmpty() ? std::string() : toText(v);
}
// A database null in a number or date field leaves the cell empty.
Value cellField(const Value& v) { return v.type() == ValueType::Null ? Value() : v; }

// Every field must give each of its cells one piece: fewer leave cells
// without a value, more would move the values from a "," on one cell off.
void requirePieces(const char* column, const std::vector<std::string>& pieces, std::size_t count) {
  if (pieces.size() != count)
    fail(ErrorNumber::SubscriptRange, std::string("保存データの ") + column + " の値が " +
                                          std::to_string(pieces.size()) + " 個です（" +
                                          std::to_string(count) + " 個のはずです）。");
}

// Reads the record of `id` and checks that every cell the load writes gets a
// value, so that a missing or malformed record leaves every sheet as it was.
StoredJob readAndCheckStoredJob(int32_t id) {
  StoredJob job;
  ConnectionScope scope(true);
  sqlText() = kSelectRecordById;
  dbRecordset().open(sqlText(), {Value::longValue(id)}, dbConnection());
  Recordset& rs = dbRecordset();
  if (rs.eof()) fail(ErrorNumber::HostCall, "ID : " + std::to_string(id) + " は存在しません。");
  job.keyAndDates = {Value::longValue(id), cellField(rs.field("createdDate")),
                     cellField(rs.field("updateTime"))};
  for (int i = 0; i < 5; ++i) job.headerTexts[i] = textField(rs.field(kHeaderTextColumns[i]));
  for (int i = 0; i < 4; ++i) job.gear[i] = cellField(rs.field(kGearDataColumns[i]));
  job.toolName = textField(rs.field("ToolName"));
  job.toolSpec = splitJoinedValues(textField(rs.field("toolSpec")));
  for (const auto& f : joinedFields()) job.pieces.push_back(splitJoinedValues(textField(rs.field(f.column))));
  rs.close();
  scope.close(false);

  const auto& fields = joinedFields();
  for (std::size_t f = 0; f < fields.size(); ++f) {
    requirePieces(fields[f].column, job.pieces[f], fields[f].cells.size());
    if (f == 0) requirePieces("toolSpec", job.toolSpec, kToolSpecCount);  // its place in the record
  }
  return job;
}

// A record that cannot be read or used (no database, a record deleted since
// the list was shown, a malformed field) is told to the user and ends the
// load before any cell is written.
template <class F>
auto toldOnFailure(F&& work) {
  try {
    return work();
  } catch (const Failure& f) {
    reportDatabaseFailure(f.what());
    endRun();
  }
}

// A piece as the value to write. A number was joined in a form that reads
// back as that number, so a piece that reads as one is written as typed
// input and the cell takes the number; any other piece was a text, and is
// written so that the cell keeps it as that text (not as a date, say).
Value pieceValue(const std::string& piece) {
  return parseNumber(piece) ? Value::text(piece) : cellTextValue(piece);
}

// How the pieces of a fixed-cell field reach their cells. While the sheet's
// change handler sees the writes it must run once a cell, as for typed
// input; otherwise the cells of a column that follow one another take one
// write, which leaves the same cells.
enum class CellWrites { OneByOne, InRuns };

// A fixed-cell field: piece k into the k-th cell; surplus pieces are left.
void writeCells(model::Worksheet& sheet, const JoinedField& field, const std::vector<std::string>& pieces,
                CellWrites how) {
  if (how == CellWrites::OneByOne) {
    for (std::size_t k = 0; k < field.cells.size(); ++k)
      sheet.range(field.cells[k])->setValue(pieceValue(pieces[k]));
    return;
  }
  // The cells in list order, a column at a time.
  std::size_t k = 0;
  while (k < field.cells.size()) {
    const int column = model::cellPosition(field.cells[k]).second;
    std::vector<std::pair<int, Value>> cells;
    for (; k < field.cells.size(); ++k) {
      const auto [row, c] = model::cellPosition(field.cells[k]);
      if (c != column) break;
      cells.emplace_back(row, pieceValue(pieces[k]));
    }
    model::writeColumnRuns(sheet, column, cells);
  }
}

// A list: one block down from its first cell, one row per piece. A table's
// column is emptied down to the last row the run reads first.
void writeList(model::Worksheet& sheet, const JoinedField& field, const std::vector<std::string>& pieces) {
  const std::string& first = field.cells.front();
  const std::size_t digits = first.find_first_of("0123456789");
  const std::string column = first.substr(0, digits);
  const int firstRow = std::stoi(first.substr(digits));
  if (field.clearedDownTo != 0)
    sheet.range(first + ":" + column + std::to_string(field.clearedDownTo))->clearContents();
  const int n = static_cast<int>(pieces.size());
  auto row = std::make_shared<Array2D>(1, 1, 1, n);
  for (int k = 0; k < n; ++k) row->at(1, k + 1) = pieceValue(pieces[k]);
  const std::string address = first + ":" + column + std::to_string(firstRow + n - 1);
  sheet.range(address)->setValue(application().worksheetFunction().transpose(Value::array(row)));
}

// Writes every joined field that lives on the sheet of `sheetType`, in
// record order.
void writeJoinedFields(model::Worksheet& sheet, int sheetType, const StoredJob& job, CellWrites how) {
  const auto& fields = joinedFields();
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (fields[f].sheetType != sheetType) continue;
    if (fields[f].listDownFromFirst)
      writeList(sheet, fields[f], job.pieces[f]);
    else
      writeCells(sheet, fields[f], job.pieces[f], how);
  }
}

// True when the first tool list column with the tool's name holds the same
// six dimensions. All six are compared, so a stored dimension that is no
// number fails here, before the load has written anything.
bool toolListHolds(const std::string& toolName, const std::vector<std::string>& dimensions) {
  const singlecutter::ToolList tools(*documentSheet(kToolListSheetType));
  const int c = tools.columnOf(toolName);
  if (c == 0) return false;
  bool same = true;
  for (int i = 0; i < kToolSpecCount; ++i) {
    const auto stored = parseNumber(dimensions[i]);
    if (!stored)
      fail(ErrorNumber::TypeMismatch, "保存データの工具諸元「" + dimensions[i] + "」は数値ではありません。");
    if (toDouble(tools.at(kToolFirstSpecRow + i, c)) != *stored) same = false;
  }
  return same;
}

// A tool the list does not hold as stored goes into its last column as an
// old tool, the name prefixed, and the diagram sheet names it so.
void storeOldTool(model::Worksheet& setupSheet, const std::string& toolName,
                  const std::vector<std::string>& dimensions) {
  const std::string oldName = kOldToolPrefix + toolName;
  setupSheet.range(kToolNameCell)->setValue(cellTextValue(oldName));
  auto tools = documentSheet(kToolListSheetType);
  tools->unprotect();
  tools->cells(kToolNameRow, kToolLastColumn)->setValue(cellTextValue(oldName));
  for (int i = 0; i < kToolSpecCount; ++i)
    tools->cells(kToolFirstSpecRow + i, kToolLastColumn)->setValue(pieceValue(dimensions[i]));
  tools->protect();
}

}  // namespace

void loadSelectedRecord() {
  const int32_t id = getSelectedRecordId();
  if (msgBox("データベースに現在のデータを保存しますか？", model::kMsgYesNoQuestion, std::string("確認")) ==
      model::kAnswerYes) {
    bool ok = true;
    saveToDatabase(ok);
    if (!ok) endRun();
  }

  const StoredJob job = toldOnFailure([id] { return readAndCheckStoredJob(id); });
  // Nothing the sheets' change handlers do below touches the tool list.
  const bool knownTool = toldOnFailure([&job] { return toolListHolds(job.toolName, job.toolSpec); });
  auto& app = application();

  auto db = databaseSheet();
  db->unprotect();
  db->range(kIdCell)->setValue(job.keyAndDates[0]);
  db->range(kCreatedDateCell)->setValue(job.keyAndDates[1]);
  db->range(kUpdateTimeCell)->setValue(job.keyAndDates[2]);
  for (int i = 0; i < 5; ++i) db->range(kHeaderTextCells[i])->setValue(cellTextValue(job.headerTexts[i]));
  applyListProtection(*db);

  // Written with the events as they are: these are unlocked input cells, and
  // the sheets' change handlers run for them as for typed input.
  auto hob = documentSheet(kHobGenerationSheetType);
  for (int i = 0; i < 4; ++i) hob->range(kGearDataCells[i])->setValue(job.gear[i]);
  writeJoinedFields(*hob, kHobGenerationSheetType, job, CellWrites::OneByOne);

  auto setup = documentSheet(kSetupSheetType);
  setup->range(kToolNameCell)->setValue(cellTextValue(job.toolName));
  if (!knownTool) storeOldTool(*setup, job.toolName, job.toolSpec);

  setup->unprotect();
  app.setEnableEvents(false);
  writeJoinedFields(*setup, kSetupSheetType, job, CellWrites::InRuns);
  app.setEnableEvents(true);
  setup->protect();

  auto settings = documentSheet(kSettingsSheetType);
  settings->unprotect();
  // 設定 has no change handler.
  writeJoinedFields(*settings, kSettingsSheetType, job, CellWrites::InRuns);
  settings->protect();

  auto nc = documentSheet(kNcOutputSheetType);
  nc->unprotect();
  app.setEnableEvents(false);
  writeJoinedFields(*nc, kNcOutputSheetType, job, CellWrites::InRuns);
  nc->protect();
  app.setEnableEvents(true);

  app.setScreenUpdating(false);
  // The results of the previous job go first: a recalculation that refuses
  // the loaded inputs ends the run, and its machining coordinates must not
  // stay beside them for an NC program to be made from.
  hob->select();
  singlecutter::clearAllSingleCutterResults();
  hob::recalculateHobGeneration();
  hob::selectAndScaleHobGenerationChart();
  hob::selectAndScaleSingleCutterChart();
  hob->select();
  app.setScreenUpdating(true);
}

}  // namespace vel::records
