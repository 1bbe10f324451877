// A host object for the adapter's tests: an IDispatch that counts its
// references and its name look-ups, records every Invoke and answers what
// the test tells it. All fakes share one name table, as the objects of one
// host give a name the same DISPID.
#pragma once

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/runtime/value.h"

namespace vel::automation::testing {

// One Invoke as the fake saw it: positional arguments in declaration
// order, named ones by name (DISPID_PROPERTYPUT as "<put>").
struct Invocation {
  std::string member;
  WORD flags = 0;
  std::vector<Value> args;
  std::vector<std::string> names;
  std::vector<Value> namedValues;
};

// The object an argument Variant carried (no reference kept); null when
// the argument is no object.
IDispatch* objectIn(const Value& v);

class FakeDispatch final : public IDispatch {
 public:
  // `typeName`: what GetTypeInfo's documentation names; empty: no type info.
  explicit FakeDispatch(std::string typeName = {});
  ~FakeDispatch();
  FakeDispatch(const FakeDispatch&) = delete;
  FakeDispatch& operator=(const FakeDispatch&) = delete;

  // What a get or call of `member` answers (a put stores its value there too).
  void answer(const std::string& member, Value v);
  void answer(const std::string& member, FakeDispatch& object);
  // `member` fails with DISP_E_EXCEPTION and this description (through the
  // deferred fill-in when `deferred`), or with the bare HRESULT.
  void failWith(const std::string& member, const std::string& description, bool deferred = false);
  void failWith(const std::string& member, HRESULT hr);
  // A member served as a method only: a plain property get misses it.
  void methodOnly(const std::string& member) { methodOnly_.insert(member); }

  // References beside the test's own.
  LONG extraRefs() const { return refs_ - 1; }
  LONG typeInfoExtraRefs() const;
  const std::vector<Invocation>& calls() const { return calls_; }
  const Invocation& last() const { return calls_.back(); }

  // GetIDsOfNames calls of every fake, and the names asked for.
  static int lookups();
  static int lookupsOf(const std::string& name);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs_); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** out) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* error, UINT* argError) override;

 private:
  struct Failing {
    HRESULT hr;
    std::string description;
    bool deferred;
  };
  LONG refs_ = 1;
  ITypeInfo* typeInfo_ = nullptr;  // one reference of ours
  std::map<std::string, Value> answers_;
  std::map<std::string, Failing> failing_;
  std::set<std::string> methodOnly_;
  std::vector<Invocation> calls_;
};

}  // namespace vel::automation::testing
