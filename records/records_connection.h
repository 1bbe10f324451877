// The connection to the records database that the database commands share,
// the choice of the database file and the statement trace.
//
// The database file is named by R7 of the database sheet. Each command opens
// the connection at its start and closes it before it returns; a failure in
// between releases it too (ConnectionScope), so no statement keeps a lock on
// the shared file after a command.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/runtime/value.h"
#include "records/records_db.h"

namespace vel::records {

// On the database sheet (document type 33).
inline constexpr const char* kDatabasePathCell = "R7";

// A forward read of the rows of a query, fields by column name, on the rows
// object of its connection's back end.
class Recordset {
 public:
  explicit Recordset(std::unique_ptr<Rows> rows) : rows_(std::move(rows)) {}
  // Runs the query on the connection; the first row becomes current.
  void open(const std::string& sql, const std::vector<Value>& params, Connection& db);
  bool isOpen() const { return open_; }
  bool eof() const;
  // The field of the current row; the name is compared without regard to
  // case. At the end of the rows or for an unknown column: a failure.
  Value field(const std::string& name) const;
  void moveNext();
  // Closing a recordset that is not open is a failure.
  void close();

 private:
  std::unique_ptr<Rows> rows_;
  bool open_ = false;
};

// Opens dbConnection on the file of R7 (and makes a fresh dbRecordset when
// asked); the objects held before are released first. The file chooses the
// back end: see connectionFor.
void openDatabase(bool withRecordset);
// Closes dbRecordset when asked, then dbConnection; both are released.
void closeDatabase(bool withRecordset);
// Releases both objects without failing (for failure paths).
void releaseDatabase() noexcept;
// Lets the user pick the database file and stores its path in R7.
void chooseDatabaseFile();
// Creates a new empty records database at `path`, a full path; an existing
// file or a relative path is a failure. Opening never creates a file, this is the only way to get one.
void createRecordsDatabase(const std::string& path);

// The connection objects of the running command.
Connection& dbConnection();  // fails when no connection is held
Recordset& dbRecordset();  // fails when no recordset is held
std::string& sqlText();

// The back end of the database file at `path`, not open yet. The ELF
// libraries keep every records file in SQLite. The Windows DLLs keep it in
// SQLite when the file starts with SQLite's header (every file that
// createRecordsDatabase made does) and reach any other file through ADO,
// as an Access database; a file that cannot be read at all is left to
// SQLite, which says why it cannot open it.
std::unique_ptr<Connection> connectionFor(const std::string& path);

// Opens on construction and releases on destruction, whatever happened in
// between; close() is the ordinary closeDatabase of the command.
class ConnectionScope {
 public:
  explicit ConnectionScope(bool withRecordset) {
    try {
      openDatabase(withRecordset);
    } catch (...) {
      releaseDatabase();
      throw;
    }
  }
  ~ConnectionScope() {
    if (!closed_) releaseDatabase();
  }
  ConnectionScope(const ConnectionScope&) = delete;
  ConnectionScope& operator=(const ConnectionScope&) = delete;
  void close(bool withRecordset) {
    closed_ = true;
    closeDatabase(withRecordset);
  }

 private:
  bool closed_ = false;
};

// Tells the user that the records database failed a command: the failure
// notice, then the reason, which also goes to the debug output.
void reportDatabaseFailure(const std::string& reason);

// The statement text with each "?" replaced, left to right, by the default
// text of its bound value (dates as date texts, NULL as "Null"). Question
// marks inside quoted literals of the text are left alone.
std::string tracedStatement(const std::string& sql, const std::vector<Value>& params);
// Writes that line to the host's debug output.
void traceStatement(const std::string& sql, const std::vector<Value>& params);

}  // namespace vel::records
