// What the records commands need of the database that keeps the file: a
// connection that runs parameterised statements in a transaction and gives
// the key of the row it inserted last, and forward reads of rows with their
// fields by column name. The commands are written once against this; the
// file decides which back end serves them (records_connection.cpp).
//
// Parameters are given in the order of the "?" in the statement text, as
// host values: Long for the key, Date for dates, Double for numbers, String
// for texts. Every failure is a vel::Failure with the back end's reason.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/runtime/value.h"

namespace vel::records {

class Connection;

// A read of the rows of one query, from the first.
class Rows {
 public:
  virtual ~Rows() = default;
  // Runs the query on `on` (the connection that made this object); the
  // first row becomes current.
  virtual void open(const std::string& sql, const std::vector<Value>& params, Connection& on) = 0;
  virtual bool atEnd() const = 0;
  // The field of the current row; the name is compared without regard to
  // case. An unknown column fails; a database null is Null.
  virtual Value field(const std::string& name) const = 0;
  virtual void next() = 0;
  virtual void close() = 0;
};

class Connection {
 public:
  virtual ~Connection() = default;
  // An object that reads rows on this connection, not open yet.
  virtual std::unique_ptr<Rows> newRows() = 0;
  // Opens the file for reading and writing; a missing file is a failure,
  // never a new database.
  virtual void open() = 0;
  // Runs one statement; the number of rows it changed.
  virtual int execute(const std::string& sql, const std::vector<Value>& params) = 0;
  // The key the database gave the row inserted last on this connection.
  virtual int64_t lastIdentity() = 0;
  virtual void begin() = 0;
  virtual void commit() = 0;
  // Only while a transaction is active; otherwise nothing.
  virtual void rollback() = 0;
  // Closing twice, or a connection that never opened, is harmless.
  virtual void close() = 0;
};

// A transaction that rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(Connection& c) : c_(c) { c_.begin(); }
  ~Transaction() {
    if (done_) return;
    try {
      c_.rollback();
    } catch (...) {
      // Closing the connection undoes an unfinished transaction anyway.
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit() {
    c_.commit();
    done_ = true;
  }
  void rollback() {
    done_ = true;
    c_.rollback();
  }

 private:
  Connection& c_;
  bool done_ = false;
};

// The SQLite back end (sqlite_db.cpp): the file at `path`, opened by open().
std::unique_ptr<Connection> sqliteConnection(const std::string& path);
#if defined(_WIN32)
// The ADO back end (ado_connection.cpp): the Access database file at
// `path`, through the provider Microsoft.ACE.OLEDB.12.0. The connection
// object is made here, through the host's createAutomationObject.
std::unique_ptr<Connection> adoConnection(const std::string& path);
// The connection string of the file at `path`.
std::string adoConnectionString(const std::string& path);
#endif

}  // namespace vel::records
