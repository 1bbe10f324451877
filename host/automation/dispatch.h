// Late-bound calls on the host's IDispatch objects: property get, property
// put and method calls by member name, with positional and named arguments.
//
// The DISPIDs of a member (and of its named arguments) are looked up once per
// object type and cached for the whole process: the host gives every object
// of one type the same DISPIDs, and GetIDsOfNames is a round trip into the
// host. The type is the name the caller gives (the adapter class, or the
// path to an object that has no class of its own, "Worksheet.Cells").
//
// A failed call is vel::Failure (ErrorNumber::HostCall) with the host's own
// description when it gives one.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "host/automation/com_ptr.h"
#include "host/model/model.h"
#include "host/runtime/value.h"

namespace vel::automation {

// One argument of a call. Integers go as Long (VT_I4), as the host's
// members take them; an object of the adapter as its IDispatch.
struct Arg {
  Value value;
  Arg(int v) : value(Value::longValue(v)) {}
  Arg(double v) : value(Value::number(v)) {}
  Arg(bool v) : value(Value::boolean(v)) {}
  Arg(const char* v) : value(Value::text(v)) {}
  Arg(const std::string& v) : value(Value::text(v)) {}
  // Borrowed for the call: the argument Variant takes its own reference.
  Arg(const model::Object& o);
  Arg(Value v) : value(std::move(v)) {}
  // An argument that the call may write (a Variant by reference): what it
  // holds after a call that succeeded lands in *out.
  static Arg byRef(Value* out) {
    Arg a{Value()};
    a.out = out;
    return a;
  }
  Value* out = nullptr;
};

struct NamedArg {
  const char* name;
  Arg value;
};

using Args = std::initializer_list<Arg>;
using NamedArgs = std::initializer_list<NamedArg>;

// A host object and the type its DISPIDs are cached under.
class LateBound {
 public:
  LateBound(ComPtr<IDispatch> d, std::string type) : dispatch_(std::move(d)), type_(std::move(type)) {}

  IDispatch* dispatch() const { return dispatch_.get(); }
  const ComPtr<IDispatch>& pointer() const { return dispatch_; }
  const std::string& type() const { return type_; }

  // Get X(args): objects in the result are untyped (wrapDispatch).
  Value get(std::string_view member, Args args = {}) const;
  // Put X = v.
  void put(std::string_view member, const Arg& v) const;
  // Set X = object (a put by reference).
  void putRef(std::string_view member, const Arg& v) const;
  // Call X(args, named).
  Value call(std::string_view member, Args args = {}, NamedArgs named = {}) const;

  // The object a Get or a Call answers; null for Nothing, a failure for
  // anything that is no object.
  ComPtr<IDispatch> getObject(std::string_view member, Args args = {}) const;
  ComPtr<IDispatch> callObject(std::string_view member, Args args = {}) const;
  // Get X(args) of an object that has no adapter class: cached under the
  // path "<type>.<member>". Nothing fails.
  LateBound part(std::string_view member, Args args = {}) const;

  int32_t getLong(std::string_view member, Args args = {}) const;
  double getDouble(std::string_view member, Args args = {}) const;
  bool getBool(std::string_view member, Args args = {}) const;
  std::string getText(std::string_view member, Args args = {}) const;

 private:
  enum class Access { Get, Put, PutRef, Method };
  // The result goes into `result` (null: none wanted).
  void invoke(Access access, std::string_view member, std::span<const Arg> args,
              std::span<const NamedArg> named, VARIANT* result) const;
  ComPtr<IDispatch> objectResult(std::string_view member, const VARIANT& v) const;

  ComPtr<IDispatch> dispatch_;
  std::string type_;
};

// A failed call: the host's description (or what failed) and the code the
// host gave, EXCEPINFO's scode or else the HRESULT of the call.
class CallFailure : public Failure {
 public:
  CallFailure(const std::string& what, HRESULT code) : Failure(ErrorNumber::HostCall, what), code_(code) {}
  HRESULT code() const { return code_; }

 private:
  HRESULT code_;
};

// A lock of the adapter's process-wide state: constant-initialised and
// with nothing to destroy, so it serves until the library is unloaded.
class StateLock {
 public:
  constexpr StateLock() = default;
  StateLock(const StateLock&) = delete;
  StateLock& operator=(const StateLock&) = delete;
  void lock() { AcquireSRWLockExclusive(&lock_); }
  void unlock() { ReleaseSRWLockExclusive(&lock_); }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
};

// "0x80020003".
std::string hresultText(HRESULT hr);

// A host colour (OLE_COLOR) as the library's RGB number: a Long, or an
// unsigned 32-bit number (system colours, 0x8000000F) taken bit for bit.
int32_t colorOf(const Value& v);

// The name of the host object's type (its ITypeInfo's own documentation
// name: "Range", "Series"); "" when the host does not say.
std::string hostTypeName(IDispatch* d);

// Forgets every cached DISPID: the unloading library's last act (and a
// test's fresh start).
void forgetDispids();

}  // namespace vel::automation
