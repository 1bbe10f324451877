// Calls an entry of the table by name with library values, as the host
// would through the C interface, and hands back the result and the
// arguments (by-reference numbers may have been written back).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/abi/abi.h"
#include "hostsim/session.h"
#include "include/velcalc.h"

namespace vel::testing {

struct EntryCall {
  Value result;
  std::vector<Value> args;
};

// #VALUE!, what a function entry answers when its work fails.
inline bool isValueError(const Value& v) { return v.isError() && v.errorCode() == kErrorValue; }

// The Double a result holds; a result of another type fails the test.
inline double number(const Value& v) {
  EXPECT_EQ(v.type(), ValueType::Double);
  return v.type() == ValueType::Double ? v.rawDouble() : std::nan("");
}

inline EntryCall callEntryWithArgs(const std::string& name, std::vector<Value> args) {
  VelEntry fn = velFindEntry(name.c_str());
  if (!fn) {
    ADD_FAILURE() << "no entry named " << name;
    return {Value::error(), args};
  }
  EntryCall call{Value(), args};
  call.result = hostsim::callEntryWithValues(fn, args, &call.args);
  return call;
}

inline Value callEntry(const std::string& name, std::vector<Value> args = {}) {
  return callEntryWithArgs(name, std::move(args)).result;
}

// A class instance behind its handle, released at the end of the scope.
class Instance {
 public:
  explicit Instance(const std::string& className) : className_(className) {
    handle_ = callEntry(className + ".Create");
  }
  ~Instance() { callEntry(className_ + ".Release", {handle_}); }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  const Value& handle() const { return handle_; }
  void let(const std::string& property, Value v) { callEntry(className_ + "." + property + ".Let", {handle_, std::move(v)}); }
  Value get(const std::string& member, std::vector<Value> args = {}) {
    args.insert(args.begin(), handle_);
    return callEntry(className_ + "." + member, std::move(args));
  }

 private:
  std::string className_;
  Value handle_;
};

}  // namespace vel::testing
