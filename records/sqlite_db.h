// A small RAII layer over SQLite for the records database: a connection and
// a prepared statement with bound parameters; sqliteConnection (records_db.h)
// serves the records commands over them.
//
// Values cross as host values: Empty and Null bind as NULL, the integer
// subtypes as 64-bit integers, Double and Date as doubles (a date is its OLE
// serial, so it comes back exactly), texts as UTF-8. A column declared with
// DATE or TIME in its type reads back as a Date value, NULL as Null.
//
// Every failure of SQLite is a vel::Failure carrying SQLite's message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/runtime/value.h"
#include "records/records_db.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vel::records {

// The table of the job records.
inline constexpr const char* kJobTable = "ALL_DATA";

class Database;

class Statement {
 public:
  Statement() = default;
  Statement(Database& db, const std::string& sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool isOpen() const { return stmt_ != nullptr; }
  // Binds the parameters 1..n in order (clears earlier bindings).
  void bindAll(const std::vector<Value>& params);
  void bind(int index, const Value& v);  // from 1
  // Next row: true when a row is current, false at the end.
  bool step();
  // Runs the statement to its end; the number of rows it changed.
  int execute();
  int columnCount() const;
  std::string columnName(int index) const;  // from 0
  Value column(int index) const;             // from 0, of the current row
  // The column of that name, compared without regard to ASCII case; -1 if none.
  int columnIndex(const std::string& name) const;
  void finalize();

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

class Database {
 public:
  Database() = default;
  ~Database();
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens an existing file for reading and writing. The path is taken as it
  // is (no URI forms); a missing file is a failure, never a new database.
  // A file that is no records database fails here too.
  static Database openExisting(const std::string& path);
  // Creates a new records database with an empty ALL_DATA; an existing file
  // at the path is a failure and stays untouched.
  static void createNew(const std::string& path);

  bool isOpen() const { return db_ != nullptr; }
  sqlite3* handle() const { return db_; }
  // Runs one statement with its parameters; the number of rows changed.
  int execute(const std::string& sql, const std::vector<Value>& params = {});
  int64_t lastInsertId() const;

  void begin();     // BEGIN IMMEDIATE
  void commit();
  void rollback();  // only while a transaction is active; otherwise nothing
  bool inTransaction() const;

  void close();  // finishes open statements with it; closing twice is harmless

  [[noreturn]] void failWithMessage(const std::string& what) const;

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
};

}  // namespace vel::records
