// Loading a stored job. The joined fields of the record are split at ","
// into text pieces; a cell that receives a piece converts it as typed input
// (a numeric text becomes a number). Tool dimensions are millimetres and
// degrees as the tool list holds them; they are only compared here.
#include "records/load_job.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hob/chart_output.h"
#include "hob/hob_generation_run.h"
#include "host/runtime/convert.h"
#include "host/runtime/failure.h"
#include "host/runtime/run.h"
#include "host/runtime/value.h"
#include "records/record_list.h"
#include "records/records_connection.h"
#include "records/save_job.h"
#include "singlecutter/run_commands.h"

namespace vel::records {

namespace {

constexpr int kHobGenerationSheet = 25;  // ホブ創成図
constexpr int kSetupSheet = 15;          // ｼﾝｸﾞﾙｶｯﾀｰ創成図
constexpr int kToolListSheet = 14;       // ｼﾝｸﾞﾙｶｯﾀｰ
constexpr int kSettingsSheet = 10;       // 設定
constexpr int kNcOutputSheet = 5;        // 調整&NCプログラム出力

constexpr const char* kSelectById = "SELECT * FROM ALL_DATA WHERE ID = ?";
constexpr const char* kOldToolPrefix = "(旧）";

// The joined fields, in the order they are split.
enum Joined {
  kHobGeneration,
  kToolSpec,
  kToothFinish,
  kRootFinish,
  kToothRough,
  kRootProcess,
  kRootProcessX,
  kRootProcessY,
  kRoughProcess,
  kRoughProcessX,
  kRoughProcessY,
  kRoughProcessSetting,
  kMakeProg,
  kJoinedCount
};
constexpr std::array<const char*, kJoinedCount> kJoinedFields = {
    "HobGeneration", "toolSpec",     "toothFinish",  "rootFinish",    "toothRough",    "rootProcess",
    "rootProcessX",  "rootProcessY", "roughProcess", "roughProcessX", "roughProcessY", "roughProcessSetting",
    "makeProg"};

// Cells of ホブ創成図 that take the pieces of HobGeneration, in piece order.
constexpr std::array<const char*, 21> kHobGenerationCells = {"C9",  "C10", "C11", "C12", "C13", "C14", "C17",
                                                             "C18", "C19", "C20", "C21", "C22", "C23", "C24",
                                                             "C25", "C26", "C27", "C28", "C29", "S17", "S18"};
// Rows of a path column of ｼﾝｸﾞﾙｶｯﾀｰ創成図, in piece order.
constexpr std::array<int, 22> kPathRows = {4,  5,  6,  12, 13, 15, 16, 19, 20, 21, 22,
                                           23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
constexpr std::array<const char*, 5> kRoughSettingCells = {"P3", "P4", "P5", "P6", "P7"};
constexpr std::array<const char*, 23> kNcOutputCells = {
    "C4",  "C5",  "C6",  "C7",  "C8", "C11", "C12", "C13", "C14", "C17", "C18", "C19",
    "C20", "C23", "C24", "C27", "F4", "F5",  "F6",  "J4",  "J5",  "J6",  "J7"};
constexpr int kToolSpecCount = 6;
constexpr int kFirstToolColumn = 4;  // D
constexpr int kLastToolColumn = 14;  // N, also the column an unknown tool goes to

struct VerticalList {
  Joined field;
  const char* column;
  int firstRow;
};
constexpr std::array<VerticalList, 6> kLists = {{
    {kRootProcess, "G", 4},
    {kRootProcessX, "G", 13},
    {kRootProcessY, "H", 13},
    {kRoughProcess, "I", 4},
    {kRoughProcessX, "I", 13},
    {kRoughProcessY, "J", 13},
}};

// Everything the load writes, read and checked before the first write.
struct StoredJob {
  std::array<Value, 8> header;  // C2..C9: ID, created, updated, five texts
  std::array<Value, 4> gear;    // Z, Mn, Pa, Beta
  std::string toolName;
  std::array<std::vector<std::string>, kJoinedCount> pieces;
};

// A database null in a text field reads as "".
std::string textField(const Value& v) {
  return v.type() == ValueType::Null || v.isEmpty() ? std::string() : toText(v);
}
// A database null in a number or date field leaves the cell empty.
Value cellField(const Value& v) { return v.type() == ValueType::Null ? Value() : v; }

void requirePieces(const StoredJob& job, Joined field, std::size_t count) {
  if (job.pieces[field].size() < count)
    fail(ErrorNumber::SubscriptRange, std::string("stored ") + kJoinedFields[field] + " has " +
                                          std::to_string(job.pieces[field].size()) + " values, " +
                                          std::to_string(count) + " needed");
}

// Reads the record of `id` and checks that every cell the load writes gets a
// value, so that a missing or malformed record leaves every sheet as it was.
StoredJob readStoredJob(int32_t id) {
  StoredJob job;
  std::unique_ptr<ConnectionScope> opened;
  try {
    opened = std::make_unique<ConnectionScope>(true);
    sqlText() = kSelectById;
    dbRecordset().open(sqlText(), {Value::longValue(id)}, dbConnection());
  } catch (const Failure& f) {
    reportDatabaseFailure(f.what());
    endRun();
  }
  ConnectionScope& scope = *opened;
  Recordset& rs = dbRecordset();
  if (rs.eof()) fail(ErrorNumber::HostCall, "no stored record has the ID " + std::to_string(id));
  job.header[0] = Value::longValue(id);
  job.header[1] = cellField(rs.field("createdDate"));
  job.header[2] = cellField(rs.field("updateTime"));
  const char* texts[] = {"productionNum", "customerName", "partName", "partNum", "comment"};
  for (int i = 0; i < 5; ++i) job.header[3 + i] = Value::text(textField(rs.field(texts[i])));
  const char* gear[] = {"Z", "Mn", "Pa", "Beta"};
  for (int i = 0; i < 4; ++i) job.gear[i] = cellField(rs.field(gear[i]));
  job.toolName = textField(rs.field("ToolName"));
  for (int f = 0; f < kJoinedCount; ++f) job.pieces[f] = splitPieces(textField(rs.field(kJoinedFields[f])));
  rs.close();
  scope.close(false);

  requirePieces(job, kHobGeneration, kHobGenerationCells.size());
  requirePieces(job, kToolSpec, kToolSpecCount);
  requirePieces(job, kToothFinish, kPathRows.size());
  // The process table is as wide as toothFinish; the other two rows fill it.
  requirePieces(job, kRootFinish, job.pieces[kToothFinish].size());
  requirePieces(job, kToothRough, job.pieces[kToothFinish].size());
  requirePieces(job, kRoughProcessSetting, kRoughSettingCells.size());
  requirePieces(job, kMakeProg, kNcOutputCells.size());
  return job;
}

void put(model::Worksheet& sheet, const std::string& address, const std::string& piece) {
  sheet.range(address)->setValue(Value::text(piece));
}

// True when the first tool list column with the tool's name holds the same
// six dimensions. All six are compared, so a stored dimension that is no
// number fails here, before the load has written anything.
bool toolListHolds(const std::string& toolName, const std::vector<std::string>& dimensions) {
  auto tools = documentSheet(kToolListSheet);
  for (int c = kFirstToolColumn; c <= kLastToolColumn; ++c) {
    if (toText(tools->cells(3, c)->value()) != toolName) continue;
    bool same = true;
    for (int i = 0; i < kToolSpecCount; ++i)
      if (toDouble(tools->cells(4 + i, c)->value()) != toDouble(Value::text(dimensions[i]))) same = false;
    return same;
  }
  return false;
}

// A tool the list does not hold as stored goes into its last column as an
// old tool, the name prefixed, and the diagram sheet names it so.
void storeOldTool(model::Worksheet& setupSheet, const std::string& toolName,
                  const std::vector<std::string>& dimensions) {
  const std::string oldName = kOldToolPrefix + toolName;
  setupSheet.range("M2")->setValue(Value::text(oldName));
  auto tools = documentSheet(kToolListSheet);
  tools->unprotect();
  tools->cells(3, kLastToolColumn)->setValue(Value::text(oldName));
  for (int i = 0; i < kToolSpecCount; ++i)
    tools->cells(4 + i, kLastToolColumn)->setValue(Value::text(dimensions[i]));
  tools->protect();
}

}  // namespace

std::vector<std::string> splitPieces(const std::string& joined) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = joined.find(',', from);
    if (at == std::string::npos) break;
    out.push_back(joined.substr(from, at - from));
    from = at + 1;
  }
  out.push_back(joined.substr(from));
  return out;
}

void loadSelectedRecord() {
  const int32_t id = getSelectedRecordId();
  if (msgBox("データベースに現在のデータを保存しますか？", model::kMsgYesNoQuestion, std::string("確認")) ==
      model::kAnswerYes) {
    bool ok = true;
    saveToDatabase(ok);
    if (!ok) endRun();
  }

  const StoredJob job = readStoredJob(id);
  // Nothing the sheets' change handlers do below touches the tool list.
  const bool knownTool = toolListHolds(job.toolName, job.pieces[kToolSpec]);
  auto& app = application();

  auto db = databaseSheet();
  db->unprotect();
  for (int i = 0; i < 8; ++i) db->cells(2 + i, 3)->setValue(job.header[i]);
  applyListProtection(*db);

  // Written with the events as they are: these are unlocked input cells, and
  // the sheets' change handlers run for them as for typed input.
  auto hob = documentSheet(kHobGenerationSheet);
  for (int i = 0; i < 4; ++i) hob->cells(5 + i, 3)->setValue(job.gear[i]);
  for (std::size_t i = 0; i < kHobGenerationCells.size(); ++i)
    put(*hob, kHobGenerationCells[i], job.pieces[kHobGeneration][i]);

  auto setup = documentSheet(kSetupSheet);
  setup->range("M2")->setValue(Value::text(job.toolName));
  if (!knownTool) storeOldTool(*setup, job.toolName, job.pieces[kToolSpec]);

  setup->unprotect();
  app.setEnableEvents(false);
  const std::array<const std::vector<std::string>*, 3> process = {
      &job.pieces[kToothFinish], &job.pieces[kRootFinish], &job.pieces[kToothRough]};
  for (int j = 0; j < 3; ++j)
    for (std::size_t k = 0; k < kPathRows.size(); ++k)
      setup->cells(kPathRows[k], 3 + j)->setValue(Value::text((*process[j])[k]));
  for (const auto& list : kLists) {
    const auto& pieces = job.pieces[list.field];
    const int n = static_cast<int>(pieces.size());
    auto row = std::make_shared<Array2D>(1, 1, 1, n);
    for (int k = 0; k < n; ++k) row->at(1, k + 1) = Value::text(pieces[k]);
    const std::string address = std::string(list.column) + std::to_string(list.firstRow) + ":" + list.column +
                                std::to_string(list.firstRow + n - 1);
    setup->range(address)->setValue(app.worksheetFunction().transpose(Value::array(row)));
  }
  app.setEnableEvents(true);
  setup->protect();

  auto settings = documentSheet(kSettingsSheet);
  settings->unprotect();
  for (std::size_t i = 0; i < kRoughSettingCells.size(); ++i)
    put(*settings, kRoughSettingCells[i], job.pieces[kRoughProcessSetting][i]);
  settings->protect();

  auto nc = documentSheet(kNcOutputSheet);
  nc->unprotect();
  app.setEnableEvents(false);
  for (std::size_t i = 0; i < kNcOutputCells.size(); ++i)
    put(*nc, kNcOutputCells[i], job.pieces[kMakeProg][i]);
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
