// Entry kinds, argument access and the guards that turn failures and run
// stops into what the host sees.
//
// Every exported entry is one row of the entry table (library/entries.def).
// The row names the entry's kind and a callable `Value(Args&)`; the guard of
// the kind decides the result when the work fails or is stopped:
//
//   kind            failure              stopped by endRun
//   Function        #VALUE! (2015)       Empty
//   PropertyGet     #VALUE!              Empty
//   ValueMember     #VALUE!              Empty
//   DoubleMember    NaN (see below)      0
//   Procedure, PropertyLet, EventHandler, ClassRelease: normal return
//   ClassCreate     Empty                Empty
//
// A plain-Double member cannot carry the error value. Converting #VALUE! to
// a number fails in the runtime, and the member answers that failure with a
// quiet NaN: no finite result of the library can be mistaken for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/runtime/convert.h"
#include "host/runtime/value.h"

namespace vel::entry {

enum class Kind : int {
  Procedure = 0,
  Function = 1,
  PropertyGet = 2,
  PropertyLet = 3,
  DoubleMember = 4,
  ValueMember = 5,
  ClassCreate = 6,
  ClassRelease = 7,
  EventHandler = 8,
};

// A class instance behind a handle. `objectType` is the createUserObject
// type number of its class (6 ToothThickness, 7 HobProfile, 8 ToolShape).
class ClassObject {
 public:
  virtual ~ClassObject() = default;
  virtual int objectType() const = 0;
};

// Handles of class instances: created by a class's create entry, freed by
// its release entry. Releasing twice or an unknown handle is harmless.
int32_t createHandle(std::unique_ptr<ClassObject> object);
void releaseHandle(int32_t handle);
ClassObject* findHandle(int32_t handle);
void releaseAllHandles();
// Frees the table itself: the last act of the unloading library.
void freeHandleTable();

// The arguments of one entry call, in declaration order. Numbers passed by
// reference can be written back with setNumber.
class Args {
 public:
  explicit Args(std::vector<Value> values) : values_(std::move(values)), changed_(values_.size(), false) {}

  std::size_t size() const { return values_.size(); }
  const Value& value(std::size_t i) const;
  // Converted readings; a missing argument reads as Empty.
  double number(std::size_t i) const { return toDouble(value(i)); }
  std::string text(std::size_t i) const { return toText(value(i)); }
  int16_t int16(std::size_t i) const { return toInt16(value(i)); }
  int32_t int32(std::size_t i) const { return toInt32(value(i)); }

  void setNumber(std::size_t i, double v);
  void set(std::size_t i, Value v);
  bool changed(std::size_t i) const { return i < changed_.size() && changed_[i]; }
  const std::vector<Value>& values() const { return values_; }

  // The class instance of a member entry: args[0] is its handle.
  template <class T>
  T& self() const {
    return *static_cast<T*>(instance(T::kObjectType));
  }

 private:
  ClassObject* instance(int objectType) const;
  std::vector<Value> values_;
  std::vector<bool> changed_;
};

using Callable = Value (*)(Args&);

// Runs `fn` under the guard of `kind`. Never throws. A procedure or event
// handler that fails shows the failure and writes it to the debug output; a
// run that fails or is stopped puts back the events, screen updating,
// calculation and sheet protection that it switched.
Value guarded(Kind kind, Callable fn, Args& args) noexcept;

// The text of that message: what happened and the failure's own detail.
std::string failureNotice(ErrorNumber number, const std::string& detail);

// Runs `f` on the by-reference number argument i and hands the number back
// to the caller's variable, also when `f` fails after changing it: the
// write-back is part of what these functions do, not of their success.
template <class F>
Value withWrittenBack(entry::Args& args, std::size_t i, F f) {
  double v = args.number(i);
  try {
    Value result = f(v);
    args.setNumber(i, v);
    return result;
  } catch (...) {
    args.setNumber(i, v);
    throw;
  }
}

// The class create entry of T, and the release entry.
template <class T>
Value createInstance(Args&) {
  return Value::longValue(createHandle(std::make_unique<T>()));
}
Value releaseInstance(Args& args);

}  // namespace vel::entry
