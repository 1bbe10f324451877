#include "records/sqlite_db.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <filesystem>

#include "host/runtime/failure.h"
#include "host/runtime/utf16.h"

namespace vel::records {

namespace {

// A shared file may be busy for a moment while another workbook saves.
constexpr int kBusyTimeoutMs = 5000;

// The DATETIME declarations matter: column() finds dates by the declared type. AUTOINCREMENT keeps
// the ID of a deleted row from being given out again.
constexpr const char* kSchema =
    "CREATE TABLE ALL_DATA ("
    "ID INTEGER PRIMARY KEY AUTOINCREMENT, createdDate DATETIME, updateTime DATETIME, "
    "productionNum TEXT, customerName TEXT, partName TEXT, partNum TEXT, comment TEXT, "
    "Z REAL, Mn REAL, Pa REAL, Beta REAL, HobGeneration TEXT, ToolName TEXT, toolSpec TEXT, "
    "toothFinish TEXT, rootFinish TEXT, toothRough TEXT, rootProcess TEXT, rootProcessX TEXT, "
    "rootProcessY TEXT, roughProcess TEXT, roughProcessX TEXT, roughProcessY TEXT, "
    "roughProcessSetting TEXT, makeProg TEXT)";

// SQLite's message describes the latest call on the handle, so call this before anything else uses
// the connection.
[[noreturn]] void failDb(sqlite3* db, const std::string& what) {
  std::string msg = what;
  if (db) msg += ": " + std::string(sqlite3_errmsg(db));
  fail(ErrorNumber::HostCall, msg);
}

bool equalsNoCase(const std::string& a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    // The casts are needed because std::tolower is undefined for negative values, which the bytes
    // of non-ASCII UTF-8 can be where char is signed.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Null comes from a result column that is an expression: updateTime reads as a date,
// max(updateTime) as a plain number.
bool declaresDate(const char* declType) {
  if (!declType) return false;
  std::string t(declType);
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t.find("DATE") != std::string::npos || t.find("TIME") != std::string::npos;
}

// SQLite takes the file name as UTF-8 on every system; on Windows it opens
// the file through the wide API itself. A name that SQLite would read as a
// URI (which can open the file read-only or without its locks, or another
// file) is no file name here.
sqlite3* openHandle(const std::string& path, int flags) {
  if (path.size() >= 5 && equalsNoCase(path.substr(0, 5), "file:"))
    fail(ErrorNumber::HostCall, "データベースファイルのパスではありません（URI は使えません）: " + path);
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    fail(ErrorNumber::HostCall, "データベースファイルを開けません: " + path + " (" + msg + ")");
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return db;
}

}  // namespace

// ---- Statement

Statement::Statement(Database& db, const std::string& sql) : db_(db.handle()) {
  if (!db_) fail(ErrorNumber::ObjectRequired, "the records database is not open");
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
    stmt_ = nullptr;
    failDb(db_, "cannot prepare '" + sql + "'");
  }
  // Text holding only blanks or comments prepares without error but gives no statement.
  if (!stmt_) fail(ErrorNumber::InvalidCall, "empty statement");
}

Statement::~Statement() { finalize(); }

// Emptying the source leaves one owner, so the statement is finalized once.
Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
  other.stmt_ = nullptr;
  other.db_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    finalize();
    db_ = other.db_;
    stmt_ = other.stmt_;
    other.stmt_ = nullptr;
    other.db_ = nullptr;
  }
  return *this;
}

// The result of sqlite3_finalize is ignored because it only repeats the error of the last step,
// which step() has already reported.
void Statement::finalize() {
  if (stmt_) sqlite3_finalize(stmt_);
  stmt_ = nullptr;
}

void Statement::bindAll(const std::vector<Value>& params) {
  if (!stmt_) fail(ErrorNumber::ObjectRequired, "statement not prepared");
  // SQLite refuses to bind to a statement that has been stepped and not reset. A reset alone keeps
  // the old values, hence the separate clearing.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  // A parameter left unbound would silently count as NULL, so the numbers must match exactly.
  if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt_))
    fail(ErrorNumber::InvalidCall, "wrong number of statement parameters");
  for (std::size_t i = 0; i < params.size(); ++i) bind(static_cast<int>(i) + 1, params[i]);
}

// Does not reset: once the statement has been stepped, use bindAll for new values.
void Statement::bind(int index, const Value& v) {
  if (!stmt_) fail(ErrorNumber::ObjectRequired, "statement not prepared");
  int rc = SQLITE_OK;
  switch (v.type()) {
    case ValueType::Empty:
    case ValueType::Null:
      rc = sqlite3_bind_null(stmt_, index);
      break;
    case ValueType::Integer:
    case ValueType::Long:
    case ValueType::Boolean:
      rc = sqlite3_bind_int64(stmt_, index, v.rawInt());
      break;
    case ValueType::Double:
    case ValueType::Date:
      rc = sqlite3_bind_double(stmt_, index, v.rawDouble());
      break;
    case ValueType::String:
      // SQLITE_TRANSIENT makes SQLite copy the text, so the value need not live until the step.
      rc = sqlite3_bind_text(stmt_, index, v.rawText().data(), static_cast<int>(v.rawText().size()),
                             SQLITE_TRANSIENT);
      break;
    default:
      fail(ErrorNumber::TypeMismatch, "value cannot be a statement parameter");
  }
  if (rc != SQLITE_OK) failDb(db_, "cannot bind a parameter");
}

bool Statement::step() {
  if (!stmt_) fail(ErrorNumber::ObjectRequired, "statement not prepared");
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  failDb(db_, "statement failed");
}

int Statement::execute() {
  while (step()) {
  }
  // SQLite updates this count only for INSERT, UPDATE and DELETE; after other statements it is
  // still the earlier one.
  return sqlite3_changes(db_);
}

int Statement::columnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

std::string Statement::columnName(int index) const {
  const char* n = stmt_ ? sqlite3_column_name(stmt_, index) : nullptr;
  return n ? n : "";
}

// With duplicate names the leftmost column wins.
int Statement::columnIndex(const std::string& name) const {
  const int n = columnCount();
  for (int i = 0; i < n; ++i) {
    if (equalsNoCase(name, sqlite3_column_name(stmt_, i))) return i;
  }
  return -1;
}

Value Statement::column(int index) const {
  if (!stmt_ || index < 0 || index >= columnCount()) fail(ErrorNumber::SubscriptRange, "no such column");
  // This is the type of the value stored in the current row, which can differ from row to row in
  // one column.
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_NULL:
      return Value::null();
    case SQLITE_INTEGER: {
      const sqlite3_int64 i = sqlite3_column_int64(stmt_, index);
      // DATETIME columns have numeric affinity, so a date without a time part, bound as 45000.0,
      // is stored as the integer 45000 and arrives here; 45000.5 arrives as a float.
      if (declaresDate(sqlite3_column_decltype(stmt_, index))) return Value::date(static_cast<double>(i));
      if (i >= INT32_MIN && i <= INT32_MAX) return Value::longValue(static_cast<int32_t>(i));
      // Beyond 32 bits the value becomes a Double: 3000000000 exceeds 2147483647. Above 2^53 it
      // may be rounded.
      return Value::number(static_cast<double>(i));
    }
    case SQLITE_FLOAT: {
      const double d = sqlite3_column_double(stmt_, index);
      if (declaresDate(sqlite3_column_decltype(stmt_, index))) return Value::date(d);
      return Value::number(d);
    }
    default: {
      // Takes texts and blobs. The text is fetched before its length because the fetch may convert
      // the value, and the length must be that of the converted bytes.
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
      const int n = sqlite3_column_bytes(stmt_, index);
      return Value::text(p ? std::string(p, static_cast<std::size_t>(n)) : std::string());
    }
  }
}

// ---- Database

Database::~Database() { close(); }

Database::Database(Database&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    close();
    db_ = other.db_;
    other.db_ = nullptr;
  }
  return *this;
}

Database Database::openExisting(const std::string& path) {
  if (path.empty()) fail(ErrorNumber::HostCall, "データベースファイルが指定されていません。");
  Database db(openHandle(path, SQLITE_OPEN_READWRITE));
  // SQLite reads the file lazily; look at the table now so that a file that
  // is no records database, or one that another workbook keeps locked, fails
  // at the open, not in the middle of a save.
  sqlite3_stmt* probe = nullptr;
  // WHERE 0 matches no row, so success ends in SQLITE_DONE, yet the step still has to gain read
  // access to the file.
  int rc = sqlite3_prepare_v2(db.db_, "SELECT ID FROM ALL_DATA WHERE 0", -1, &probe, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(probe);
  // Copied before the finalize, which may change the connection's message.
  const std::string msg = sqlite3_errmsg(db.db_);
  sqlite3_finalize(probe);
  if (rc != SQLITE_OK && rc != SQLITE_DONE)
    fail(ErrorNumber::HostCall, "データベースファイルを読めません: " + path + " (" + msg + ")");
  return db;
}

void Database::createNew(const std::string& path) {
  // A relative path would land wherever the host's current folder happens
  // to be; a new database file is only made where the path says exactly.
  if (path.empty() || !pathFromUtf8(path).is_absolute())
    fail(ErrorNumber::HostCall, "新しいデータベースファイルはフルパスで指定してください: " + path);
  // With an error code the check does not throw; if it cannot tell, it gives false and the open
  // below decides.
  std::error_code ec;
  if (std::filesystem::exists(pathFromUtf8(path), ec))
    fail(ErrorNumber::HostCall, "ファイル " + path + " は既にあります。");
  Database db(openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
  db.execute(kSchema);
}

int Database::execute(const std::string& sql, const std::vector<Value>& params) {
  Statement st(*this, sql);
  st.bindAll(params);
  return st.execute();
}

int64_t Database::lastInsertId() const {
  if (!db_) fail(ErrorNumber::ObjectRequired, "the records database is not open");
  // ID is an INTEGER PRIMARY KEY and so the rowid itself. Read it before the next insert on this
  // connection.
  return sqlite3_last_insert_rowid(db_);
}

// IMMEDIATE takes the write lock at once, so what is read inside the transaction cannot be changed
// by another connection before the commit.
void Database::begin() { execute("BEGIN IMMEDIATE"); }
void Database::commit() { execute("COMMIT"); }

void Database::rollback() {
  // SQLite ends the transaction itself after some errors, such as a full disk, and a ROLLBACK
  // would then fail.
  if (inTransaction()) execute("ROLLBACK");
}

bool Database::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

void Database::close() {
  // close_v2 waits for statements still prepared on the handle, so the order
  // in which a recordset and its connection go does not matter.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void Database::failWithMessage(const std::string& what) const { failDb(db_, what); }

// ---- The records commands' connection

namespace {

class SqliteRows final : public Rows {
 public:
  void open(const std::string& sql, const std::vector<Value>& params, Connection& on) override;
  bool atEnd() const override { return atEnd_; }
  Value field(const std::string& name) const override {
    if (atEnd_) fail(ErrorNumber::HostCall, "no current record");
    const int i = stmt_.columnIndex(name);
    if (i < 0) fail(ErrorNumber::HostCall, "no field '" + name + "'");
    return stmt_.column(i);
  }
  void next() override {
    if (atEnd_) fail(ErrorNumber::HostCall, "no current record");
    atEnd_ = !stmt_.step();
  }
  void close() override {
    stmt_.finalize();
    atEnd_ = true;
  }

 private:
  Statement stmt_;
  bool atEnd_ = true;
};

class SqliteConnection final : public Connection {
 public:
  explicit SqliteConnection(std::string path) : path_(std::move(path)) {}
  std::unique_ptr<Rows> newRows() override { return std::make_unique<SqliteRows>(); }
  void open() override { db_ = Database::openExisting(path_); }
  int execute(const std::string& sql, const std::vector<Value>& params) override {
    return db_.execute(sql, params);
  }
  int64_t lastIdentity() override { return db_.lastInsertId(); }
  void begin() override { db_.begin(); }
  void commit() override { db_.commit(); }
  void rollback() override { db_.rollback(); }
  void close() override { db_.close(); }
  Database& database() { return db_; }

 private:
  std::string path_;
  Database db_;
};

void SqliteRows::open(const std::string& sql, const std::vector<Value>& params, Connection& on) {
  auto* c = dynamic_cast<SqliteConnection*>(&on);
  if (!c) fail(ErrorNumber::InvalidCall, "a recordset opens on its own connection");
  stmt_ = Statement(c->database(), sql);
  stmt_.bindAll(params);
  atEnd_ = !stmt_.step();
}

}  // namespace

std::unique_ptr<Connection> sqliteConnection(const std::string& path) {
  return std::make_unique<SqliteConnection>(path);
}

}  // namespace vel::records
