#include "records/records_connection.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/model/model.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"
#include "host/runtime/utf16.h"
#include "records/records_state.h"
#include "records/sqlite_db.h"

namespace vel::records {

namespace {

constexpr int kDatabaseSheet = model::sheet::kDatabase.documentType;
constexpr int kFileOpenDialog = 1;

}  // namespace

// ---- Recordset

void Recordset::open(const std::string& sql, const std::vector<Value>& params, Connection& db) {
  rows_->open(sql, params, db);
  open_ = true;
}

bool Recordset::eof() const {
  if (!open_) fail(ErrorNumber::ObjectRequired, "the recordset is not open");
  return rows_->atEnd();
}

Value Recordset::field(const std::string& name) const {
  if (eof()) fail(ErrorNumber::HostCall, "no current record");
  return rows_->field(name);
}

void Recordset::moveNext() {
  if (eof()) fail(ErrorNumber::HostCall, "no current record");
  rows_->next();
}

void Recordset::close() {
  if (!open_) fail(ErrorNumber::ObjectRequired, "the recordset is not open");
  open_ = false;
  rows_->close();
}

// ---- The connection

Connection& dbConnection() {
  auto& c = recordsState().connection;
  if (!c) fail(ErrorNumber::ObjectRequired, "no connection to the records database");
  return *c;
}

Recordset& dbRecordset() {
  auto& r = recordsState().recordset;
  if (!r) fail(ErrorNumber::ObjectRequired, "no recordset");
  return *r;
}

std::string& sqlText() { return recordsState().sqlText; }

std::unique_ptr<Connection> connectionFor(const std::string& path) {
#if defined(_WIN32)
  if (!path.empty()) {
    // SQLite's own header, the first 16 bytes of every SQLite file.
    static constexpr char kSqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                               'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    if (std::FILE* f = _wfopen(pathFromUtf8(path).c_str(), L"rb")) {
      char head[sizeof kSqliteHeader] = {};
      const std::size_t n = std::fread(head, 1, sizeof head, f);
      std::fclose(f);
      if (n != sizeof head || std::memcmp(head, kSqliteHeader, sizeof head) != 0) return adoConnection(path);
    }
  }
#endif
  return sqliteConnection(path);
}

void openDatabase(bool withRecordset) {
  // The path goes to the back end as it stands; it is never part of a statement.
  const std::string path = toText(documentSheet(kDatabaseSheet)->range(kDatabasePathCell)->value());
  RecordsState& st = recordsState();
  if (withRecordset) st.recordset.reset();
  st.connection.reset();
  st.connection = connectionFor(path);
  if (withRecordset) st.recordset = std::make_unique<Recordset>(st.connection->newRows());
  st.connection->open();
}

void closeDatabase(bool withRecordset) {
  RecordsState& st = recordsState();
  // The recordset goes first because its statement runs on the connection. Pass false when it was
  // never opened or is closed already.
  if (withRecordset) dbRecordset().close();
  dbConnection().close();
  st.recordset.reset();
  st.connection.reset();
}

void releaseDatabase() noexcept {
  RecordsState& st = recordsState();
  // Resetting an empty pointer does nothing, so this also works after an open that got only
  // halfway.
  st.recordset.reset();
  st.connection.reset();
}

void chooseDatabaseFile() {
  const std::string folder =
      application().workbook()->path() + std::string(1, std::filesystem::path::preferred_separator);
  auto dialog = application().fileDialog(kFileOpenDialog);
  dialog->setInitialFileName(folder);
  dialog->show();
  if (dialog->selectedCount() == 0) {
    msgBox("キャンセルされました。");
    return;
  }
  const std::string path = dialog->selectedItem(1);
  auto sheet = documentSheet(kDatabaseSheet);
  sheet->unprotect();
  sheet->range(kDatabasePathCell)->setValue(Value::text(path));
  sheet->protect();
}

void createRecordsDatabase(const std::string& path) {
  // A file that is there already is never made anew; the user is told why
  // nothing was created.
  try {
    Database::createNew(path);
  } catch (const Failure& f) {
    msgBox(std::string("データベースファイルを作成できません。") + kCrLf + f.what());
    endRun();
  }
}

void reportDatabaseFailure(const std::string& reason) {
  msgBox("エラーが発生しました砂森へ不具合内容を連絡してください");
  msgBox(reason);
  debugPrint(reason);
}

// ---- Trace

std::string tracedStatement(const std::string& sql, const std::vector<Value>& params) {
  std::string out;
  std::size_t next = 0;
  // Holds the quote character that opened the current literal, 0 outside one. A doubled quote
  // closes and reopens the literal, so the state stays right.
  char quote = 0;
  for (char c : sql) {
    if (quote) {
      if (c == quote) quote = 0;
      out += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      out += c;
    } else if (c == '?' && next < params.size()) {
      // With id 12, "WHERE ID = ?" becomes "WHERE ID = 12". Texts go in without quotes, so the
      // line is for reading, not for running.
      const Value& v = params[next++];
      if (v.type() == ValueType::Null)
        out += "Null";
      else
        out += toText(v);
    } else {
      out += c;
    }
  }
  return out;
}

void traceStatement(const std::string& sql, const std::vector<Value>& params) {
  debugPrint(tracedStatement(sql, params));
}

}  // namespace vel::records
