#include "hostsim/ado_standin.h"

#include <sqlite3.h>
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "host/runtime/convert.h"
#include "host/runtime/failure.h"
#include "host/runtime/utf16.h"
#include "hostsim/dispatch_server.h"

namespace vel::hostsim {

namespace {

using dispatch::CodedFailure;
using dispatch::ListedMembers;
using Args = std::vector<std::optional<Value>>;

// ADO's and the engine's codes and messages.
constexpr HRESULT kProviderNotFound = static_cast<HRESULT>(0x800A0E7A);        // 3706
constexpr HRESULT kObjectClosed = static_cast<HRESULT>(0x800A0E78);            // 3704
constexpr HRESULT kItemNotFound = static_cast<HRESULT>(0x800A0CC1);            // 3265
constexpr HRESULT kNoCurrentRecord = static_cast<HRESULT>(0x800A0BCD);         // 3021
constexpr HRESULT kImproperParameter = static_cast<HRESULT>(0x800A0E7C);       // 3708
constexpr HRESULT kEngineError = E_FAIL;                                       // the provider's own
constexpr const char* kClosedText = "Operation is not allowed when the object is closed.";
constexpr const char* kBadConnectionString =
    "Format of the initialization string does not conform to the OLE DB specification.";

// The first bytes of a stand-in Access file.
constexpr char kSignature[] = "Stand-in Access database of the velcalc tests\n";

constexpr const char* kSchema =
    "CREATE TABLE ALL_DATA ("
    "ID INTEGER PRIMARY KEY AUTOINCREMENT, createdDate DATETIME, updateTime DATETIME, "
    "productionNum VARCHAR(255) CHECK (length(productionNum) <= 255), "
    "customerName VARCHAR(255) CHECK (length(customerName) <= 255), "
    "partName VARCHAR(255) CHECK (length(partName) <= 255), "
    "partNum VARCHAR(255) CHECK (length(partNum) <= 255), "
    "comment VARCHAR(255) CHECK (length(comment) <= 255), "
    "Z DOUBLE, Mn DOUBLE, Pa DOUBLE, Beta DOUBLE, HobGeneration LONGTEXT, "
    "ToolName VARCHAR(255) CHECK (length(ToolName) <= 255), toolSpec LONGTEXT, "
    "toothFinish LONGTEXT, rootFinish LONGTEXT, toothRough LONGTEXT, rootProcess LONGTEXT, "
    "rootProcessX LONGTEXT, rootProcessY LONGTEXT, roughProcess LONGTEXT, roughProcessX LONGTEXT, "
    "roughProcessY LONGTEXT, roughProcessSetting LONGTEXT, makeProg LONGTEXT)";

bool sameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The keywords and values of an OLE DB connection string: "k=v;" pairs; a
// value in double or single quotes runs to its closing quote (a doubled
// quote inside stands for one) and may hold ";".
std::map<std::string, std::string> connectionAttributes(const std::string& text) {
  std::map<std::string, std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t eq = text.find('=', i);
    if (eq == std::string::npos) {
      if (!trimmed(text.substr(i)).empty())
        throw CodedFailure(kEngineError, kBadConnectionString);
      break;
    }
    std::string key = trimmed(text.substr(i, eq - i));
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    i = eq + 1;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string value;
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
      const char q = text[i++];
      for (;;) {
        if (i >= text.size())
          throw CodedFailure(kEngineError, kBadConnectionString);
        if (text[i] == q) {
          if (i + 1 < text.size() && text[i + 1] == q) {
            value += q;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += text[i++];
      }
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
      if (i < text.size() && text[i] != ';')
        throw CodedFailure(kEngineError, kBadConnectionString);
    } else {
      const std::size_t end = text.find(';', i);
      value = trimmed(text.substr(i, end == std::string::npos ? std::string::npos : end - i));
      i = end == std::string::npos ? text.size() : end;
    }
    if (i < text.size() && text[i] == ';') ++i;
    out[key] = value;
  }
  return out;
}

[[noreturn]] void engineFailure(sqlite3* db, const std::string& what) {
  throw CodedFailure(kEngineError, what + (db ? std::string(" (") + sqlite3_errmsg(db) + ")" : std::string()));
}

bool declaresDate(const char* t) {
  if (!t) return false;
  std::string u(t);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u.find("DATE") != std::string::npos;
}

class StandInConnection;

// A parameter of a Command: its ADO type, size and value.
class StandInParameter final : public ListedMembers {
 public:
  const char* typeName() const override { return "Parameter"; }
  const std::vector<Member>& members() const override {
    static const std::vector<Member> m = {{"Value", {}}, {"Type", {}}, {"Size", {}}, {"Name", {}}};
    return m;
  }
  Value invoke(std::size_t i, Args&, const std::optional<Value>& put) override {
    Value* field[] = {&value, nullptr, nullptr, nullptr};
    if (put) {
      if (!field[i]) throw CodedFailure(kImproperParameter, "the parameter's setting cannot change");
      *field[i] = *put;
      return Value();
    }
    switch (i) {
      case 0:
        return value;
      case 1:
        return Value::longValue(type);
      case 2:
        return Value::longValue(size);
      default:
        return Value::text(name);
    }
  }
  std::string name;
  int type = 0;
  int size = 0;
  Value value;
};

class StandInParameters final : public ListedMembers {
 public:
  const char* typeName() const override { return "Parameters"; }
  const std::vector<Member>& members() const override {
    static const std::vector<Member> m = {{"Append", {"Object"}}, {"Count", {}}, {"Item", {"Index"}}};
    return m;
  }
  Value invoke(std::size_t i, Args& a, const std::optional<Value>&) override {
    if (i == 0) {
      auto p = a[0] && a[0]->isObject() ? std::dynamic_pointer_cast<StandInParameter>(a[0]->rawObject()) : nullptr;
      if (!p) throw CodedFailure(kImproperParameter, "Append takes a Parameter object");
      items.push_back(p);
      return Value();
    }
    if (i == 1) return Value::longValue(static_cast<int32_t>(items.size()));
    const int k = a[0] ? toInt32(*a[0]) : -1;
    if (k < 0 || k >= static_cast<int>(items.size())) throw CodedFailure(kItemNotFound, "no such parameter");
    return Value::object(items[static_cast<std::size_t>(k)]);
  }
  std::vector<std::shared_ptr<StandInParameter>> items;
};

// Binds the parameters to the statement, as the provider converts them.
void bindParameters(sqlite3* db, sqlite3_stmt* st, const std::vector<std::shared_ptr<StandInParameter>>& ps) {
  if (static_cast<int>(ps.size()) != sqlite3_bind_parameter_count(st))
    throw CodedFailure(kEngineError, "No value given for one or more required parameters.");
  for (std::size_t k = 0; k < ps.size(); ++k) {
    const StandInParameter& p = *ps[k];
    const int at = static_cast<int>(k) + 1;
    const Value& v = p.value;
    int rc = SQLITE_OK;
    if (v.type() == ValueType::Null || v.isEmpty()) {
      rc = sqlite3_bind_null(st, at);
    } else if (p.type == 7) {  // adDate: a date value, nothing else
      if (v.type() != ValueType::Date) throw CodedFailure(kEngineError, "Data type mismatch in criteria expression (a date parameter without a date).");
      rc = sqlite3_bind_double(st, at, v.rawDouble());
    } else if (p.type == 3) {  // adInteger
      rc = sqlite3_bind_int64(st, at, toInt32(v));
    } else if (p.type == 5) {  // adDouble
      rc = sqlite3_bind_double(st, at, toDouble(v));
    } else if (p.type == 202 || p.type == 203) {  // adVarWChar, adLongVarWChar
      const std::string t = toText(v);
      if (static_cast<int>(utf8ToUtf16(t).size()) > p.size)
        throw CodedFailure(kImproperParameter, "a text parameter longer than its Size");
      rc = sqlite3_bind_text(st, at, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    } else {
      throw CodedFailure(kImproperParameter, "Parameter object is improperly defined.");
    }
    if (rc != SQLITE_OK) engineFailure(db, "cannot bind a parameter");
  }
}

// A forward, read-only cursor on one statement's rows.
class StandInRecordset final : public ListedMembers {
 public:
  ~StandInRecordset() override { finish(); }
  const char* typeName() const override { return "Recordset"; }
  const std::vector<Member>& members() const override {
    static const std::vector<Member> m = {
        {"Open", {"Source", "ActiveConnection", "CursorType", "LockType", "Options"}},
        {"EOF", {}},
        {"Collect", {"Index"}},
        {"MoveNext", {}},
        {"Close", {}},
        {"State", {}}};
    return m;
  }
  Value invoke(std::size_t i, Args& a, const std::optional<Value>&) override;

  // Runs the statement; a statement that gives no rows runs to its end.
  void start(std::shared_ptr<StandInConnection> c, const std::string& sql,
             const std::vector<std::shared_ptr<StandInParameter>>& ps, int* affected);

 private:
  void requireOpen() const {
    if (!stmt_) throw CodedFailure(kObjectClosed, kClosedText);
  }
  void step();
  void finish() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  Value column(int i) const;

  std::shared_ptr<StandInConnection> conn_;
  sqlite3_stmt* stmt_ = nullptr;
  bool atEnd_ = true;
};

class StandInConnection final : public ListedMembers, public std::enable_shared_from_this<StandInConnection> {
 public:
  ~StandInConnection() override {
    if (db_) sqlite3_close_v2(db_);
  }
  const char* typeName() const override { return "Connection"; }
  const std::vector<Member>& members() const override {
    static const std::vector<Member> m = {{"Open", {"ConnectionString", "UserID", "Password", "Options"}},
                                          {"Execute", {"CommandText", "RecordsAffected", "Options"}},
                                          {"BeginTrans", {}},
                                          {"CommitTrans", {}},
                                          {"RollbackTrans", {}},
                                          {"Close", {}},
                                          {"State", {}}};
    return m;
  }
  Value invoke(std::size_t i, Args& a, const std::optional<Value>&) override {
    switch (i) {
      case 0:
        open(a[0] ? toText(*a[0]) : "");
        return Value();
      case 1: {
        auto rs = std::make_shared<StandInRecordset>();
        int n = 0;
        rs->start(shared_from_this(), a[0] ? toText(*a[0]) : "", {}, &n);
        if (a[1]) a[1] = Value::longValue(n);
        return Value::object(rs);
      }
      case 2:
        run("BEGIN IMMEDIATE");
        return Value::longValue(1);
      case 3:
        run("COMMIT");
        return Value();
      case 4:
        run("ROLLBACK");
        return Value();
      case 5:
        handle();
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return Value();
      default:
        return Value::longValue(db_ ? 1 : 0);
    }
  }
  sqlite3* handle() const {
    if (!db_) throw CodedFailure(kObjectClosed, kClosedText);
    return db_;
  }

 private:
  void open(const std::string& text) {
    adoStandIn().lastConnectionString = text;
    if (db_) throw CodedFailure(kEngineError, "Operation is not allowed when the object is open.");
    const auto attrs = connectionAttributes(text);
    const auto provider = attrs.find("provider");
    if (!adoStandIn().providerInstalled || provider == attrs.end() ||
        !sameText(provider->second, "Microsoft.ACE.OLEDB.12.0"))
      throw CodedFailure(kProviderNotFound, "Provider cannot be found. It may not be properly installed.");
    const auto source = attrs.find("data source");
    const std::string path = source == attrs.end() ? "" : source->second;
    std::FILE* f = path.empty() ? nullptr : _wfopen(pathFromUtf8(path).c_str(), L"rb");
    if (!f) throw CodedFailure(kEngineError, "Could not find file '" + path + "'.");
    char head[sizeof kSignature - 1] = {};
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (n != sizeof head || std::memcmp(head, kSignature, sizeof head) != 0)
      throw CodedFailure(kEngineError, "Unrecognized database format '" + path + "'.");
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(standInTableFile(path).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close_v2(db);
      throw CodedFailure(kEngineError, "Could not use '" + path + "' (" + why + ").");
    }
    sqlite3_busy_timeout(db, 1000);
    // The engine reads the file at the open: a file locked by another
    // workbook fails here.
    char* error = nullptr;
    if (sqlite3_exec(db, "SELECT ID FROM ALL_DATA WHERE 0", nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string why = error ? error : "";
      sqlite3_free(error);
      sqlite3_close_v2(db);
      throw CodedFailure(kEngineError, "Could not use '" + path + "' (" + why + ").");
    }
    db_ = db;
  }
  void run(const char* sql) {
    if (sqlite3_exec(handle(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) engineFailure(db_, sql);
  }

  sqlite3* db_ = nullptr;
};

class StandInCommand final : public ListedMembers {
 public:
  const char* typeName() const override { return "Command"; }
  const std::vector<Member>& members() const override {
    static const std::vector<Member> m = {
        {"ActiveConnection", {}},
        {"CommandText", {}},
        {"CommandType", {}},
        {"Parameters", {}},
        {"CreateParameter", {"Name", "Type", "Direction", "Size", "Value"}},
        {"Execute", {"RecordsAffected", "Parameters", "Options"}}};
    return m;
  }
  Value invoke(std::size_t i, Args& a, const std::optional<Value>& put) override {
    if (put) {
      if (i == 0) {
        // Only an open connection object: a text would open a connection of
        // its own, outside the caller's transaction.
        connection = put->isObject() ? std::dynamic_pointer_cast<StandInConnection>(put->rawObject()) : nullptr;
        if (!connection) throw CodedFailure(kImproperParameter, "ActiveConnection takes the Connection object here");
      } else if (i == 1) {
        text = toText(*put);
      } else if (i == 2) {
        if (toInt32(*put) != 1) throw CodedFailure(kImproperParameter, "only adCmdText statements");
      } else {
        throw CodedFailure(kImproperParameter, "read-only property");
      }
      return Value();
    }
    switch (i) {
      case 0:
        return connection ? Value::object(connection) : Value();
      case 1:
        return Value::text(text);
      case 2:
        return Value::longValue(1);
      case 3:
        return Value::object(parameters);
      case 4: {
        auto p = std::make_shared<StandInParameter>();
        p->name = a[0] ? toText(*a[0]) : "";
        p->type = a[1] ? toInt32(*a[1]) : 0;
        if (a[2] && toInt32(*a[2]) != 1) throw CodedFailure(kImproperParameter, "only input parameters");
        p->size = a[3] ? toInt32(*a[3]) : 0;
        if ((p->type == 202 || p->type == 203) && p->size <= 0)
          throw CodedFailure(kImproperParameter, "Parameter object is improperly defined.");
        if (a[4]) p->value = *a[4];
        return Value::object(p);
      }
      default: {
        auto rs = std::make_shared<StandInRecordset>();
        int n = 0;
        rs->start(requireConnection(), text, parameters->items, &n);
        if (a[0]) a[0] = Value::longValue(n);
        return Value::object(rs);
      }
    }
  }
  std::shared_ptr<StandInConnection> requireConnection() const {
    if (!connection) throw CodedFailure(kObjectClosed, "The connection cannot be used to perform this operation.");
    return connection;
  }

  std::shared_ptr<StandInConnection> connection;
  std::string text;
  std::shared_ptr<StandInParameters> parameters = std::make_shared<StandInParameters>();
};

void StandInRecordset::start(std::shared_ptr<StandInConnection> c, const std::string& sql,
                             const std::vector<std::shared_ptr<StandInParameter>>& ps, int* affected) {
  if (stmt_) throw CodedFailure(kEngineError, "Operation is not allowed when the object is open.");
  sqlite3* db = c->handle();
  // Access SQL that SQLite says otherwise.
  const std::string run = sameText(trimmed(sql), "SELECT @@IDENTITY") ? "SELECT last_insert_rowid()" : sql;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, run.c_str(), -1, &st, nullptr) != SQLITE_OK || !st) {
    sqlite3_finalize(st);
    engineFailure(db, "Syntax error in '" + sql + "'");
  }
  try {
    bindParameters(db, st, ps);
  } catch (...) {
    sqlite3_finalize(st);
    throw;
  }
  conn_ = std::move(c);
  stmt_ = st;
  step();
  if (sqlite3_column_count(st) == 0) {
    // A statement without rows: done, and the recordset closed.
    *affected = sqlite3_changes(db);
    finish();
  } else {
    *affected = -1;
  }
}

void StandInRecordset::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) {
    atEnd_ = false;
    return;
  }
  atEnd_ = true;
  if (rc != SQLITE_DONE) {
    sqlite3* db = sqlite3_db_handle(stmt_);
    const std::string why = sqlite3_errmsg(db);
    finish();
    throw CodedFailure(kEngineError, "The statement failed (" + why + ").");
  }
}

Value StandInRecordset::column(int i) const {
  switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL:
      return Value::null();
    case SQLITE_INTEGER: {
      const sqlite3_int64 n = sqlite3_column_int64(stmt_, i);
      if (declaresDate(sqlite3_column_decltype(stmt_, i))) return Value::date(static_cast<double>(n));
      return Value::longValue(static_cast<int32_t>(n));
    }
    case SQLITE_FLOAT: {
      const double d = sqlite3_column_double(stmt_, i);
      return declaresDate(sqlite3_column_decltype(stmt_, i)) ? Value::date(d) : Value::number(d);
    }
    default:
      return Value::text(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)));
  }
}

Value StandInRecordset::invoke(std::size_t i, Args& a, const std::optional<Value>&) {
  switch (i) {
    case 0: {  // Open
      if (!a[0]) throw CodedFailure(kImproperParameter, "Open without a source");
      int n = 0;
      if (a[0]->isObject()) {
        auto cmd = std::dynamic_pointer_cast<StandInCommand>(a[0]->rawObject());
        if (!cmd) throw CodedFailure(kImproperParameter, "the source is no Command");
        if (a[1] && !a[1]->isEmpty())
          throw CodedFailure(kImproperParameter, "ActiveConnection cannot be set when the source is a Command.");
        start(cmd->requireConnection(), cmd->text, cmd->parameters->items, &n);
      } else {
        auto c = a[1] && a[1]->isObject() ? std::dynamic_pointer_cast<StandInConnection>(a[1]->rawObject()) : nullptr;
        if (!c) throw CodedFailure(kObjectClosed, "The connection cannot be used to perform this operation.");
        start(c, toText(*a[0]), {}, &n);
      }
      return Value();
    }
    case 1:  // EOF
      requireOpen();
      return Value::boolean(atEnd_);
    case 2: {  // Collect
      requireOpen();
      if (atEnd_)
        throw CodedFailure(kNoCurrentRecord,
                           "Either BOF or EOF is True, or the current record has been deleted.");
      const Value& index = a[0] ? *a[0] : Value();
      const int count = sqlite3_column_count(stmt_);
      if (index.isNumeric()) {
        const int k = toInt32(index);
        if (k >= 0 && k < count) return column(k);
      } else {
        const std::string name = toText(index);
        for (int k = 0; k < count; ++k)
          if (sameText(name, sqlite3_column_name(stmt_, k))) return column(k);
      }
      throw CodedFailure(kItemNotFound,
                         "Item cannot be found in the collection corresponding to the requested name or ordinal.");
    }
    case 3:  // MoveNext
      requireOpen();
      if (atEnd_)
        throw CodedFailure(kNoCurrentRecord,
                           "Either BOF or EOF is True, or the current record has been deleted.");
      step();
      return Value();
    case 4:  // Close
      requireOpen();
      finish();
      conn_.reset();
      return Value();
    default:
      return Value::longValue(stmt_ ? 1 : 0);
  }
}

}  // namespace

AdoStandIn& adoStandIn() {
  static AdoStandIn s;
  return s;
}

std::shared_ptr<model::Object> makeAdoObject(const std::string& programId) {
  if (!adoStandIn().adoInstalled) return nullptr;
  if (sameText(programId, "ADODB.Connection")) return std::make_shared<StandInConnection>();
  if (sameText(programId, "ADODB.Recordset")) return std::make_shared<StandInRecordset>();
  if (sameText(programId, "ADODB.Command")) return std::make_shared<StandInCommand>();
  return nullptr;
}

std::string standInTableFile(const std::string& path) { return path + ".table"; }

void createStandInAccessDatabase(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::exists(pathFromUtf8(path), ec)) fail(ErrorNumber::HostCall, path + " exists already");
  std::FILE* f = _wfopen(pathFromUtf8(path).c_str(), L"wb");
  if (!f) fail(ErrorNumber::HostCall, "cannot write " + path);
  std::fwrite(kSignature, 1, sizeof kSignature - 1, f);
  std::fclose(f);
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(standInTableFile(path).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
  const bool made = rc == SQLITE_OK && sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
  const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
  sqlite3_close_v2(db);
  if (!made) fail(ErrorNumber::HostCall, "cannot make the table of " + path + " (" + why + ")");
}

}  // namespace vel::hostsim
