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

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "host/entry/params.h"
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
// reference can be written back with setNumber. The usual argument counts
// are kept in place: an entry call allocates nothing for its arguments.
class Args {
 public:
  static constexpr std::size_t kInPlace = 12;

  explicit Args(std::vector<Value> values) : size_(values.size()) {
    if (size_ > kInPlace) {
      more_ = std::move(values);
    } else {
      for (; built_ < size_; ++built_) new (inPlace() + built_) Value(std::move(values[built_]));
    }
    if (size_ > 64) changedMore_.assign(size_, false);
  }
  // n arguments, argument i made by fill(i).
  template <class Fill>
  Args(std::size_t n, Fill fill) : size_(n) {
    if (size_ > kInPlace) {
      more_.reserve(size_);
      for (std::size_t i = 0; i < size_; ++i) more_.push_back(fill(i));
    } else {
      // Only the arguments given are made (a failed conversion unmakes them).
      try {
        for (; built_ < size_; ++built_) new (inPlace() + built_) Value(fill(built_));
      } catch (...) {
        destroyInPlace();
        throw;
      }
    }
    if (size_ > 64) changedMore_.assign(size_, false);
  }
  ~Args() { destroyInPlace(); }
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;

  std::size_t size() const { return size_; }
  // A missing argument reads as Empty.
  const Value& value(std::size_t i) const {
    if (i >= size_) return missing();
    return size_ > kInPlace ? more_[i] : inPlace()[i];
  }
  // Converted readings.
  double number(std::size_t i) const { return toDouble(value(i)); }
  std::string text(std::size_t i) const { return toText(value(i)); }
  int16_t int16(std::size_t i) const { return toInt16(value(i)); }
  int32_t int32(std::size_t i) const { return toInt32(value(i)); }

  void setNumber(std::size_t i, double v);
  void set(std::size_t i, Value v);
  bool changed(std::size_t i) const {
    if (i >= size_) return false;
    return size_ > 64 ? static_cast<bool>(changedMore_[i]) : ((changed_ >> i) & 1U) != 0;
  }
  std::span<const Value> values() const {
    return size_ > kInPlace ? std::span<const Value>(more_) : std::span<const Value>(inPlace(), size_);
  }

  // The class instance of a member entry: args[0] is its handle.
  template <class T>
  T& self() const {
    return *static_cast<T*>(instance(T::kObjectType));
  }

 private:
  static const Value& missing();
  ClassObject* instance(int objectType) const;
  Value& slot(std::size_t i) { return size_ > kInPlace ? more_[i] : inPlace()[i]; }
  // The in-place arguments live in raw storage: a call makes only as many
  // values as it is given, not all twelve.
  Value* inPlace() { return std::launder(reinterpret_cast<Value*>(inPlace_)); }
  const Value* inPlace() const { return std::launder(reinterpret_cast<const Value*>(inPlace_)); }
  void destroyInPlace() {
    while (built_ > 0) inPlace()[--built_].~Value();
  }

  std::size_t size_ = 0;
  std::size_t built_ = 0;  // in-place values made
  alignas(Value) unsigned char inPlace_[kInPlace * sizeof(Value)];
  std::vector<Value> more_;
  std::uint64_t changed_ = 0;
  std::vector<bool> changedMore_;
};

inline const Value& argumentValue(const Args& a, std::size_t i) { return a.value(i); }

// Runs `fn` under the guard of `kind`. Never throws. A procedure or event
// handler that fails shows the failure and writes it to the debug output; a
// run that fails or is stopped puts back the events, screen updating,
// calculation and sheet protection that it switched.
Value guarded(Kind kind, Callable fn, Args& args) noexcept;
// The same for a row of the entry table: with a parameter list, a call with
// another argument count fails before the work starts.
Value guarded(Kind kind, const Definition& row, Args& args) noexcept;

// The text of that message: what happened and the failure's own detail.
std::string failureNotice(ErrorNumber number, const std::string& detail);

// The class create entry of T, and the release entry.
template <class T>
Value createInstance(Args&) {
  return Value::longValue(createHandle(std::make_unique<T>()));
}
Value releaseInstance(Args& args);

}  // namespace vel::entry
