// The records database of the Windows DLLs in an Access database file,
// through ADO and the OLE DB provider Microsoft.ACE.OLEDB.12.0. The ADO
// objects ("ADODB.Connection", "ADODB.Recordset", "ADODB.Command") are made
// through the host's createAutomationObject and called late-bound.
//
// Statements carry their values as the parameters of an ADODB.Command, in
// the order of the "?" of the text: the key as adInteger, dates as adDate
// (VT_DATE), numbers as adDouble, texts as adVarWChar (adLongVarWChar above
// 255 characters, for the long text columns). A read opens the Recordset on
// that Command with ADO's default cursor and lock (forward, read-only) and
// takes each field by column name through Collect; the key of the row just
// inserted is the first field of "SELECT @@IDENTITY" on the same connection.
#if defined(_WIN32)

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "host/automation/dispatch.h"
#include "host/automation/objects.h"
#include "host/runtime/convert.h"
#include "host/runtime/failure.h"
#include "host/runtime/run.h"
#include "host/runtime/utf16.h"
#include "records/records_db.h"

namespace vel::records {

namespace {

using automation::Arg;
using automation::ComPtr;
using automation::LateBound;

constexpr const char* kProvider = "Microsoft.ACE.OLEDB.12.0";
// ADO's error when the connection string names a provider that is not
// installed (for the host's bitness): adErrProviderNotFound, 3706.
constexpr HRESULT kProviderNotFound = static_cast<HRESULT>(0x800A0E7A);

// ADO's constants.
constexpr int kAdCmdText = 1;
constexpr int kAdParamInput = 1;
constexpr int kAdInteger = 3;
constexpr int kAdDouble = 5;
constexpr int kAdDate = 7;
constexpr int kAdVarWChar = 202;
constexpr int kAdLongVarWChar = 203;
constexpr int kLongestVarWChar = 255;

[[noreturn]] void providerMissing(const std::string& reason) {
  fail(ErrorNumber::HostCall, std::string(kProvider) + " が見つかりません: " + reason);
}

// An ADO object made through the host's service, and the calls on it.
struct AdoObject {
  std::shared_ptr<model::Object> object;  // holds the reference
  LateBound calls;
};

AdoObject makeAdo(const char* programId) {
  const auto& create = binding().services.createAutomationObject;
  std::shared_ptr<model::Object> o;
  try {
    if (create) o = create(programId);
  } catch (const Failure& f) {
    providerMissing(std::string(programId) + " を作成できません (" + f.what() + ")");
  }
  IDispatch* d = o ? automation::dispatchOf(*o) : nullptr;
  if (!d) providerMissing(std::string(programId) + " を作成できません");
  return {o, LateBound(ComPtr<IDispatch>(d), programId)};
}

// An object an ADO call answered, as an argument of another call.
Value objectValue(ComPtr<IDispatch> d) {
  if (!d) fail(ErrorNumber::ObjectRequired, "ADO answered Nothing");
  return Value::object(automation::wrapDispatch(d.get()));
}

class AdoRows;

class AdoConnection final : public Connection {
 public:
  explicit AdoConnection(std::string path) : path_(std::move(path)), conn_(makeAdo("ADODB.Connection")) {}

  std::unique_ptr<Rows> newRows() override;

  void open() override {
    try {
      conn_.calls.call("Open", {adoConnectionString(path_)});
      open_ = true;
    } catch (const automation::CallFailure& f) {
      if (f.code() == kProviderNotFound) providerMissing(f.what());
      fail(ErrorNumber::HostCall, "データベースファイルを開けません: " + path_ + " (" + f.what() + ")");
    }
  }

  // A Command with the statement and its parameters, on this connection.
  AdoObject command(const std::string& sql, const std::vector<Value>& params) {
    AdoObject cmd = makeAdo("ADODB.Command");
    cmd.calls.putRef("ActiveConnection", Arg(*conn_.object));
    cmd.calls.put("CommandText", sql);
    cmd.calls.put("CommandType", kAdCmdText);
    const LateBound parameters = cmd.calls.part("Parameters");
    for (const Value& v : params) {
      int type = kAdVarWChar;
      int size = 0;
      Value value = v;
      switch (v.type()) {
        case ValueType::Integer:
        case ValueType::Long:
        case ValueType::Boolean:
          type = kAdInteger;
          value = Value::longValue(toInt32(v));
          break;
        case ValueType::Double:
          type = kAdDouble;
          break;
        case ValueType::Date:
          type = kAdDate;
          break;
        case ValueType::String: {
          const int length = static_cast<int>(utf8ToUtf16(v.rawText()).size());
          type = length > kLongestVarWChar ? kAdLongVarWChar : kAdVarWChar;
          size = length > 0 ? length : 1;
          break;
        }
        case ValueType::Empty:
        case ValueType::Null:
          size = 1;
          value = Value::null();
          break;
        default:
          fail(ErrorNumber::TypeMismatch, "value cannot be a statement parameter");
      }
      const Value p = objectValue(cmd.calls.callObject("CreateParameter", {"", type, kAdParamInput, size, value}));
      parameters.call("Append", {p});
    }
    return cmd;
  }

  int execute(const std::string& sql, const std::vector<Value>& params) override {
    AdoObject cmd = command(sql, params);
    Value affected;
    cmd.calls.call("Execute", {Arg::byRef(&affected)});
    return affected.isEmpty() ? 0 : toInt32(affected);
  }

  int64_t lastIdentity() override {
    const LateBound rs(conn_.calls.callObject("Execute", {"SELECT @@IDENTITY"}), "ADODB.Recordset");
    const Value id = rs.get("Collect", {0});
    rs.call("Close");
    if (!id.isNumeric()) fail(ErrorNumber::HostCall, "SELECT @@IDENTITY gave no key");
    return static_cast<int64_t>(toDouble(id));
  }

  void begin() override {
    conn_.calls.call("BeginTrans");
    inTransaction_ = true;
  }
  void commit() override {
    conn_.calls.call("CommitTrans");
    inTransaction_ = false;
  }
  void rollback() override {
    if (!inTransaction_) return;
    inTransaction_ = false;
    conn_.calls.call("RollbackTrans");
  }
  void close() override {
    // A connection that never opened, or closed already, has nothing to close.
    if (!open_) return;
    open_ = false;
    conn_.calls.call("Close");
  }

 private:
  std::string path_;
  AdoObject conn_;
  bool inTransaction_ = false;
  bool open_ = false;
};

class AdoRows final : public Rows {
 public:
  AdoRows() : rs_(makeAdo("ADODB.Recordset")) {}

  void open(const std::string& sql, const std::vector<Value>& params, Connection& on) override {
    auto* c = dynamic_cast<AdoConnection*>(&on);
    if (!c) fail(ErrorNumber::InvalidCall, "a recordset opens on its own connection");
    // The Command brings its connection: ActiveConnection is not given.
    command_ = std::make_unique<AdoObject>(c->command(sql, params));
    rs_.calls.call("Open", {Arg(*command_->object)});
  }
  bool atEnd() const override { return rs_.calls.getBool("EOF"); }
  Value field(const std::string& name) const override { return rs_.calls.get("Collect", {name}); }
  void next() override { rs_.calls.call("MoveNext"); }
  void close() override {
    rs_.calls.call("Close");
    command_.reset();
  }

 private:
  AdoObject rs_;
  std::unique_ptr<AdoObject> command_;
};

std::unique_ptr<Rows> AdoConnection::newRows() { return std::make_unique<AdoRows>(); }

// A value of an OLE DB connection string as one value: as it stands when it
// holds none of ; ' " and no blank at either end (which the parser would
// drop); else in double quotes, or in single quotes when it holds a double
// quote, and with a double quote doubled when it holds both kinds.
std::string quotedValue(const std::string& v) {
  const bool plain = v.find_first_of(";'\"") == std::string::npos &&
                     (v.empty() || (v.front() != ' ' && v.back() != ' ' && v.front() != '\t' && v.back() != '\t'));
  if (plain) return v;
  if (v.find('"') == std::string::npos) return '"' + v + '"';
  if (v.find('\'') == std::string::npos) return '\'' + v + '\'';
  std::string out = "\"";
  for (char c : v) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + '"';
}

}  // namespace

std::string adoConnectionString(const std::string& path) {
  return std::string("Provider=") + kProvider + ";Data Source=" + quotedValue(path) + ";";
}

std::unique_ptr<Connection> adoConnection(const std::string& path) {
  return std::make_unique<AdoConnection>(path);
}

}  // namespace vel::records

#endif
