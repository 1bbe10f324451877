// The stored-records list: refresh, sort, selection and delete. Dates are
// OLE serials (days since 1899-12-30); the key is a 32-bit integer.
#include "records/record_list.h"

#include <array>
#include <string>
#include <vector>

#include "host/runtime/convert.h"
#include "host/runtime/failure.h"
#include "host/runtime/run.h"
#include "host/runtime/value.h"
#include "records/job_record.h"
#include "records/records_connection.h"

namespace vel::records {

namespace {

enum class FieldKind { Number, Date, Text };

struct ListColumn {
  const char* field;
  FieldKind kind;
};

// Columns B..N of the table.
constexpr std::array<ListColumn, kRecordColumns> kListColumns = {{
    {"id", FieldKind::Number},
    {"createdDate", FieldKind::Date},
    {"updateTime", FieldKind::Date},
    {"productionNum", FieldKind::Text},
    {"customerName", FieldKind::Text},
    {"partName", FieldKind::Text},
    {"partNum", FieldKind::Text},
    {"comment", FieldKind::Text},
    {"z", FieldKind::Number},
    {"mn", FieldKind::Number},
    {"Pa", FieldKind::Number},
    {"beta", FieldKind::Number},
    {"toolName", FieldKind::Text},
}};

// No ORDER BY: the rows arrive in no fixed order, and sortRecordList orders them once they are on
// the sheet.
constexpr const char* kSelectAll = "SELECT * FROM ALL_DATA ;";
constexpr const char* kDeleteById = "DELETE FROM ALL_DATA WHERE ID = ?";
constexpr double kListRowHeight = 13.5;

// A database null shows as an empty cell, or as "" in a text column, so a
// half-filled row cannot stop the list.
Value listCell(const Value& field, FieldKind kind) {
  if (field.type() == ValueType::Null || field.isEmpty())
    return kind == FieldKind::Text ? Value::text("") : Value();
  switch (kind) {
    case FieldKind::Number:
      return Value::number(toDouble(field));
    case FieldKind::Date:
      return Value::date(toDouble(field));
    case FieldKind::Text:
      return cellTextValue(toText(field));
  }
  return Value();
}

void refuseSelection() { refuse("データのある行を選択してください。", "処理を中止します。"); }

}  // namespace

std::shared_ptr<model::Worksheet> databaseSheet() { return documentSheet(kDatabaseSheetType); }

void applyListProtection(model::Worksheet& sheet) {
  model::ProtectOptions o;
  o.allowFiltering = true;
  o.allowFormattingColumns = true;
  o.allowFormattingRows = true;
  o.allowSorting = true;
  sheet.protect(o);
}

// Reads all rows into memory and closes the database before the sheet is touched, so a failed read
// leaves the old list standing.
void refreshRecordList() {
  std::vector<std::array<Value, kRecordColumns>> rows;
  try {
    ConnectionScope scope(true);
    sqlText() = kSelectAll;
    Recordset& rs = dbRecordset();
    rs.open(sqlText(), {}, dbConnection());
    while (!rs.eof()) {
      // Tested before the row is added: record 1,000,000 still goes in, the next one fails.
      if (static_cast<int>(rows.size()) == kMaxListedRecords)
        fail(ErrorNumber::SubscriptRange, "more records than the list holds");
      auto& row = rows.emplace_back();
      for (int k = 0; k < kRecordColumns; ++k)
        row[k] = listCell(rs.field(kListColumns[k].field), kListColumns[k].kind);
      rs.moveNext();
    }
    rs.close();
    // False because rs is closed already: closeDatabase(true) would close it a second time, which
    // Recordset treats as a failure.
    scope.close(false);
  } catch (const Failure& f) {
    // The scope is destroyed before this handler runs, so the connection is released before the
    // message boxes wait for the user.
    reportDatabaseFailure(f.what());
    endRun();
  }

  auto sheet = databaseSheet();
  auto table = sheet->listObject(1);
  // Zero records need their own branch: further down, n = 0 would give the range B14:N13, which
  // takes in header row 13.
  if (rows.empty()) {
    msgBox("空のデータベースです。");
    sheet->unprotect();
    auto body = table->dataBodyRange();
    body->clearContents();
    body->clearFormats();
    applyListProtection(*sheet);
    endRun();
  }

  const int n = static_cast<int>(rows.size());
  auto block = std::make_shared<Array2D>(1, n, 1, kRecordColumns);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < kRecordColumns; ++k) block->at(i + 1, k + 1) = rows[i][k];

  sheet->unprotect();
  {
    // Clearing the whole body first removes the rows of a longer earlier list, which the write
    // below would not reach.
    auto body = table->dataBodyRange();
    body->clearContents();
    body->clearFormats();
  }
  // Three records end at row 13 + 3 = 16, so the range is B14:N16 and matches the block of 3 by 13
  // values.
  const std::string last = std::to_string(kRecordHeaderRow + n);
  sheet->range("B" + std::to_string(kFirstRecordRow) + ":N" + last)->setValue(Value::array(block));
  sheet->range(std::string(kRecordListName) + "[作成日]")->setNumberFormatLocal("yyyy/m/d");
  auto data = sheet->range(kRecordListName);
  data->setShrinkToFit(true);
  data->setLocked(false);
  // Counted from the table after the write, not taken from n, so the row height follows the
  // table's real size.
  const int r = table->dataBodyRange()->rowsCount();
  sheet->rows(std::to_string(kFirstRecordRow) + ":" + std::to_string(kRecordHeaderRow + r))
      ->setRowHeight(kListRowHeight);
  applyListProtection(*sheet);
  sortRecordList();
}

// Finds its key by the column heading, so renaming 更新日時 in the table breaks the sort. It does not
// lift the sheet protection; refreshRecordList calls it with allowSorting in force.
void sortRecordList() {
  auto table = databaseSheet()->listObject(1);
  auto key = application().range(std::string(kRecordListName) + "[更新日時]");
  table->sort(*key, true);
}

int32_t getSelectedRecordId() {
  const int32_t row = toInt32(static_cast<double>(application().activeCell()->row()));
  if (row <= kRecordHeaderRow) refuseSelection();
  const int32_t id = toInt32(databaseSheet()->cells(row, 2)->value());
  if (id == 0) refuseSelection();
  return id;
}

void deleteSelectedRecord() {
  const int32_t id = getSelectedRecordId();
  const std::string idText = std::to_string(id);
  const int answer =
      msgBox("ID : " + idText + "を削除しようとしています。" + kCrLf + "削除しても本当に大丈夫ですか？",
             model::kMsgYesNoQuestion, std::string("確認"));
  if (answer != model::kAnswerYes) {
    msgBox("処理を中断します");
    return;
  }
  msgBox("ID : " + idText + "を削除します。");
  int deleted = 0;
  try {
    sqlText() = kDeleteById;
    const std::vector<Value> params = {Value::longValue(id)};
    traceStatement(sqlText(), params);
    ConnectionScope scope(false);
    deleted = dbConnection().execute(sqlText(), params);
    scope.close(false);
  } catch (const Failure& f) {
    // The notice above announced the delete: say that it did not happen.
    reportDatabaseFailure("ID : " + idText + " を削除できませんでした。" + kCrLf + f.what());
    endRun();
  }
  // The notice announced a delete: a record that another workbook deleted
  // since the list was shown is said to be gone, and the list shows why.
  if (deleted == 0)
    msgBox("ID : " + idText + " は存在しません。" + kCrLf + "削除するデータはありませんでした。");
  refreshRecordList();
  sortRecordList();
}

}  // namespace vel::records
