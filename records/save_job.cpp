#include "records/save_job.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/model/model.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"
#include "records/job_record.h"
#include "records/record_list.h"
#include "records/records_connection.h"
#include "singlecutter/single_cutter_inputs.h"

namespace vel::records {

namespace {

constexpr int kDbSheet = model::sheet::kDatabase.documentType;
constexpr const char* kInsert = "INSERT INTO ALL_DATA (createdDate) VALUES (?)";
constexpr const char* kHeaderUpdate =
    "UPDATE ALL_DATA SET updateTime = ?, productionNum = ?, customerName = ?, partName = ?, partNum = ?, "
    "comment = ?, Z = ?, Mn = ?, Pa = ?, Beta = ?, ToolName = ? WHERE ID = ?";
// The header update of a job saved before also names the update time that
// the check found: run inside the transaction, it cannot overwrite a save
// that another workbook committed after the check.
constexpr const char* kUnchangedSince = " AND updateTime = ?";
constexpr const char* kJoinedUpdate =
    "UPDATE ALL_DATA SET HobGeneration = ?, toolSpec = ?, toothFinish = ?, rootFinish = ?, toothRough = ?, "
    "rootProcess = ?, rootProcessX = ?, rootProcessY = ?, roughProcess = ?, roughProcessX = ?, "
    "roughProcessY = ?, roughProcessSetting = ?, makeProg = ? WHERE ID = ?";

Value idParameter(const JobRecord& r) { return Value::longValue(toInt32(r.ID)); }

// A stored text; a NULL reads as the empty text.
std::string storedText(const Value& v) { return v.type() == ValueType::Null ? std::string() : toText(v); }

// A stored number equals the record's only when it is a number; a NULL
// never equals a number of the sheet.
bool sameNumber(const Value& stored, double value) { return stored.isNumeric() && toDouble(stored) == value; }

// Runs a statement on the job's row; the number of rows it changed.
int runOnRow(const std::string& sql, const std::vector<Value>& params) {
  sqlText() = sql;
  traceStatement(sqlText(), params);
  return dbConnection().execute(sqlText(), params);
}

// A statement that must change the job's row: when it changes none, the
// row went away since the checks, which must not pass for a save.
void runOnExistingRow(const std::string& sql, const std::vector<Value>& params) {
  if (runOnRow(sql, params) == 0)
    fail(ErrorNumber::HostCall, "ID : " + toText(params.back()) + " の保存データがありません。");
}

// Update times have whole seconds: a save in the same second as the stored
// one, or after a save by a workbook whose clock runs ahead, takes the next
// second, so that every save moves the stored time forward.
double updateTimeAfter(double stored) {
  const double now = nowSerial();
  if (now > stored) return now;
  const double second = std::floor(stored * 86400.0 + 0.5) + 1;
  const double days = std::floor(second / 86400.0);
  return days + (second - days * 86400.0) / 86400.0;
}

void refuseStaleUpdateTime(bool& ok) {
  msgBox(std::string("更新日時が不整合です。") + kCrLf + "処理を中止します。");
  documentSheet(kDbSheet)->select();
  ok = false;
}

void protectList(model::Worksheet& sheet) {
  model::ProtectOptions list;
  list.allowFiltering = true;
  list.allowFormattingColumns = true;
  list.allowFormattingRows = true;
  list.allowSorting = true;
  sheet.protect(list);
}

}  // namespace

namespace {

enum class KeyFields { Missing, Confirmed, Refused };

// The stored row of the record's ID and the question when its key fields
// changed. A No is told here and refuses the save.
KeyFields checkKeyFields() {
  JobRecord& r = currentRecord();
  ConnectionScope scope(true);
  sqlText() = kSelectRecordById;
  dbRecordset().open(sqlText(), {idParameter(r)}, dbConnection());
  KeyFields result = KeyFields::Missing;
  if (!dbRecordset().eof()) {
    result = KeyFields::Confirmed;
    Recordset& rs = dbRecordset();
    std::string changed;
    if (storedText(rs.field("productionNum")) != r.productionNum) changed += "製造番号、";
    if (storedText(rs.field("customerName")) != r.customerName) changed += "顧客名、";
    if (storedText(rs.field("partName")) != r.partName) changed += "部品名、";
    if (storedText(rs.field("partNum")) != r.partNum) changed += "部品番号、";
    if (!sameNumber(rs.field("z"), r.Z)) changed += "歯数、";
    if (!sameNumber(rs.field("mn"), r.Mn)) changed += "モジュール、";
    if (!sameNumber(rs.field("Pa"), r.Pa)) changed += "圧力角、";
    if (!sameNumber(rs.field("beta"), r.Beta)) changed += "ネジレ角、";
    if (!changed.empty()) {
      const int answer = msgBox(changed + "が変更されています。" + kCrLf + "保存を継続しますか？",
                                model::kMsgYesNoQuestion, std::string("確認"));
      if (answer != model::kAnswerYes) {
        msgBox("処理を中断します");
        result = KeyFields::Refused;
      }
    }
  }
  scope.close(true);
  return result;
}

}  // namespace

bool confirmChangedKeyFields() {
  const KeyFields k = checkKeyFields();
  if (k == KeyFields::Refused) endRun();
  return k == KeyFields::Confirmed;
}

bool checkUpdateTime() {
  JobRecord& r = currentRecord();
  ConnectionScope scope(true);
  sqlText() = kSelectRecordById;
  const std::vector<Value> params = {idParameter(r)};
  traceStatement(sqlText(), params);
  dbRecordset().open(sqlText(), params, dbConnection());
  const Value stored = dbRecordset().field("updateTime");
  scope.close(true);
  if (!sameNumber(stored, r.updateTime)) return false;
  r.updateTime = updateTimeAfter(r.updateTime);
  return true;
}

void insertRecord() {
  JobRecord& r = currentRecord();
  sqlText() = kInsert;
  const std::vector<Value> params = {Value::date(r.createdDate)};
  traceStatement(sqlText(), params);
  dbConnection().execute(sqlText(), params);
  const int64_t id = dbConnection().lastIdentity();
  if (id < INT32_MIN || id > INT32_MAX) fail(ErrorNumber::Overflow, "新しい ID が範囲を超えています。");
  r.ID = Value::longValue(static_cast<int32_t>(id));
}

bool updateRecord(std::optional<double> storedUpdateTime) {
  const JobRecord& r = currentRecord();
  const Value id = idParameter(r);
  std::vector<Value> header = {
      Value::date(r.updateTime), Value::text(r.productionNum), Value::text(r.customerName),
      Value::text(r.partName),   Value::text(r.partNum),       Value::text(r.comment),
      Value::number(r.Z),        Value::number(r.Mn),          Value::number(r.Pa),
      Value::number(r.Beta),     Value::text(r.ToolName),      id};
  if (storedUpdateTime) {
    header.push_back(Value::date(*storedUpdateTime));
    if (runOnRow(std::string(kHeaderUpdate) + kUnchangedSince, header) == 0) return false;
  } else {
    runOnExistingRow(kHeaderUpdate, header);
  }
  runOnExistingRow(kJoinedUpdate,
                   {Value::text(r.HobGeneration), Value::text(r.toolSpec), Value::text(r.toothFinish),
                    Value::text(r.rootFinish), Value::text(r.toothRough), Value::text(r.rootProcess),
                    Value::text(r.rootProcessX), Value::text(r.rootProcessY), Value::text(r.roughProcess),
                    Value::text(r.roughProcessX), Value::text(r.roughProcessY),
                    Value::text(r.roughProcessSetting), Value::text(r.makeProg), id});
  return true;
}

void saveToDatabase(bool& ok) {
  try {
    collectRecordData();
  } catch (const Failure& f) {
    // A job that cannot be collected (a tool the tool list lacks, a header
    // date or a gear number that is none) is not saved: the user is told
    // why, and the caller does not go on as after a save.
    const std::string message =
        std::string("現在のデータを保存できません。") + kCrLf + f.what() + kCrLf + "処理を中止します。";
    msgBox(message);
    debugPrint(message);
    ok = false;
    return;
  }
  JobRecord& r = currentRecord();
  if (const auto& cell = joinedCellWithComma()) {
    msgBox(cell->sheet + " のセル " + cell->address + " に「,」が含まれています。" + kCrLf +
           "「,」を含む値はデータベースに保存できません。" + kCrLf + "処理を中止します。");
    ok = false;
    return;
  }
  // The record keeps the root-offset tables down to their last kept rows;
  // a number below them would be lost without a word.
  auto setup = documentSheet(kSetupSheetType);
  for (int col : {singlecutter::setup_column::kRough1, singlecutter::setup_column::kRough2}) {
    if (const auto cell = singlecutter::root_offset_table::numberBelowKeptRows(*setup, col)) {
      msgBox(singlecutter::root_offset_table::numberBelowKeptRowsMessage(*cell, col) + kCrLf +
             "処理を中止します。");
      ok = false;
      return;
    }
  }
  const bool isNew = isNewRecord(r);
  std::optional<double> storedUpdateTime;
  if (!isNew) {
    KeyFields keys = KeyFields::Missing;
    bool exists = false, current = false;
    storedUpdateTime = r.updateTime;
    try {
      keys = checkKeyFields();
      exists = keys == KeyFields::Confirmed;
      current = exists && checkUpdateTime();
    } catch (const Failure& f) {
      // The file cannot be opened or read: nothing was written.
      reportDatabaseFailure(f.what());
      ok = false;
      return;
    }
    // The user kept the stored key fields: refused like the checks below,
    // so that a close stays open and a load loads nothing.
    if (keys == KeyFields::Refused) {
      ok = false;
      return;
    }
    if (!exists) {
      msgBox("ID : " + toText(r.ID) + " は存在しません。" + kCrLf + "処理を中止します。");
      ok = false;
      return;
    }
    if (!current) {
      refuseStaleUpdateTime(ok);
      return;
    }
  }

  auto sheet = documentSheet(kDbSheet);
  const bool wasProtected = sheet->isProtected();
  const model::ProtectOptions protection = sheet->protectOptions();
  const auto restoreProtection = [&] {
    if (wasProtected) sheet->protect(protection);
  };
  sheet->unprotect();
  std::unique_ptr<ConnectionScope> opened;
  try {
    opened = std::make_unique<ConnectionScope>(false);
  } catch (const Failure& f) {
    restoreProtection();
    reportDatabaseFailure(f.what());
    ok = false;
    return;
  }
  ConnectionScope& scope = *opened;
  try {
    // Leaving this block without the commit rolls the transaction back, and
    // only a transaction that is still active.
    Transaction tx(dbConnection());
    if (isNew) insertRecord();
    if (!updateRecord(storedUpdateTime)) {
      // Another workbook saved the job after the check: the same refusal
      // as the check's, with the sheet as the check leaves it.
      tx.rollback();
      scope.close(false);
      restoreProtection();
      refuseStaleUpdateTime(ok);
      return;
    }
    tx.commit();
  } catch (const Failure& f) {
    scope.close(false);
    restoreProtection();
    reportDatabaseFailure(f.what());
    ok = false;
    return;
  }
  scope.close(false);

  // The header names the row only once the row is committed.
  if (isNew) {
    sheet->range(kIdCell)->setValue(r.ID);
    sheet->range(kCreatedDateCell)->setValue(Value::date(r.createdDate));
  }
  sheet->range(kUpdateTimeCell)->setValue(Value::date(r.updateTime));
  refreshRecordList();
  if (isNew) {
    msgBox("データベースに未登録のデータを、ID" + toText(r.ID) + "として追加しました。");
  } else {
    msgBox("データベースにID" + toText(r.ID) + "を更新しました。");
  }
  protectList(*sheet);
}

}  // namespace vel::records
