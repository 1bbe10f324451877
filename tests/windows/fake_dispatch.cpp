/*
 * Plays a host object through the two steps of late binding: GetIDsOfNames turns a name into an
 * id, and Invoke turns that id back into the name, records the call and then looks the name up in
 * this fake's failures, method-only names and answers. Ids and look-up counts live in one table
 * shared by all fakes, while recorded calls and answers belong to the single object. An id must
 * have come from a look-up first, or Invoke refuses it without recording anything. Objects are
 * wrapped as Seen on the way in and as Handed on the way out.
 */
#include "tests/windows/fake_dispatch.h"

#include <memory>

#include "host/automation/variant.h"
#include "host/model/model.h"
#include "host/runtime/utf16.h"
#include "hostsim/dispatch_server.h"

namespace vel::automation::testing {

namespace {

// An object argument as the fake saw it.
class Seen final : public model::Object {
 public:
  // Takes no reference of its own, so recording an argument does not disturb the counts a test
  // checks.
  explicit Seen(IDispatch* d) : d(d) {}
  model::ObjectKind objectKind() const override { return model::ObjectKind::Other; }
  IDispatch* d;
};

// A fake handed out as an answer.
class Handed final : public model::Object {
 public:
  explicit Handed(IDispatch* d) : d(d) {}
  model::ObjectKind objectKind() const override { return model::ObjectKind::Other; }
  IDispatch* d;
};

struct NameTable {
  std::map<std::string, DISPID> ids;
  std::map<DISPID, std::string> names;
  std::map<std::string, int> asked;
  int lookups = 0;
  DISPID next = 100;
};
// Never reset, so the counts run on from test to test; compare a count before and after the step
// of interest.
NameTable& table() {
  static NameTable t;
  return t;
}

std::string narrow(const OLECHAR* w) { return utf16ToUtf8(reinterpret_cast<const char16_t*>(w)); }

BSTR wide(const std::string& text) {
  const std::u16string w = utf8ToUtf16(text);
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(w.data()), static_cast<UINT>(w.size()));
}

Value recorded(const VARIANT& v) {
  return fromVariant(v, [](IDispatch* d) { return std::make_shared<Seen>(d); });
}

// A plain function pointer cannot reach the fake that failed, hence the fixed text.
HRESULT STDMETHODCALLTYPE deferredFill(EXCEPINFO* e) {
  e->bstrDescription = wide("後から埋めた説明");
  e->scode = E_FAIL;
  return S_OK;
}

}  // namespace

IDispatch* objectIn(const Value& v) {
  if (!v.isObject() || !v.rawObject()) return nullptr;
  auto* seen = dynamic_cast<Seen*>(v.rawObject().get());
  return seen ? seen->d : nullptr;
}

FakeDispatch::FakeDispatch(std::string typeName) {
  if (!typeName.empty()) typeInfo_ = hostsim::dispatch::typeNameInfo(typeName);
}

FakeDispatch::~FakeDispatch() {
  if (typeInfo_) typeInfo_->Release();
}

void FakeDispatch::answer(const std::string& member, Value v) { answers_[member] = std::move(v); }

// Only the pointer is kept: `object` must outlive its use as an answer.
void FakeDispatch::answer(const std::string& member, FakeDispatch& object) {
  answers_[member] = Value::object(std::make_shared<Handed>(&object));
}

void FakeDispatch::failWith(const std::string& member, const std::string& description, bool deferred) {
  failing_[member] = {DISP_E_EXCEPTION, description, deferred};
}

void FakeDispatch::failWith(const std::string& member, HRESULT hr) { failing_[member] = {hr, {}, false}; }

LONG FakeDispatch::typeInfoExtraRefs() const {
  if (!typeInfo_) return 0;
  // Release answers the count left: ours, the one just added, and the rest.
  typeInfo_->AddRef();
  // With no other holder the count goes 1, 2, and Release answers 1, giving 0; one outside
  // reference gives 2 - 1 = 1.
  return static_cast<LONG>(typeInfo_->Release()) - 1;
}

int FakeDispatch::lookups() { return table().lookups; }

int FakeDispatch::lookupsOf(const std::string& name) {
  auto it = table().asked.find(name);
  return it == table().asked.end() ? 0 : it->second;
}

HRESULT FakeDispatch::QueryInterface(REFIID riid, void** out) {
  if (riid == IID_IUnknown || riid == IID_IDispatch) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT FakeDispatch::GetTypeInfoCount(UINT* count) {
  *count = typeInfo_ ? 1 : 0;
  return S_OK;
}

HRESULT FakeDispatch::GetTypeInfo(UINT index, LCID, ITypeInfo** out) {
  *out = nullptr;
  if (!typeInfo_) return E_NOTIMPL;
  if (index != 0) return DISP_E_BADINDEX;
  typeInfo_->AddRef();
  *out = typeInfo_;
  return S_OK;
}

HRESULT FakeDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  NameTable& t = table();
  ++t.lookups;
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    const std::string name = narrow(names[i]);
    ++t.asked[name];
    // Only the first name, the member, can be unknown; argument names after it still get ids.
    // Members set to fail with another code resolve here and fail in Invoke.
    if (i == 0 && failing_.contains(name) && failing_[name].hr == DISP_E_UNKNOWNNAME) {
      ids[i] = DISPID_UNKNOWN;
      hr = DISP_E_UNKNOWNNAME;
      continue;
    }
    // A known name keeps its id and `next` stays put; the first new name gets 100, the second 101.
    auto [it, added] = t.ids.emplace(name, t.next);
    if (added) t.names[t.next++] = name;
    ids[i] = it->second;
  }
  return hr;
}

HRESULT FakeDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* error, UINT*) {
  NameTable& t = table();
  if (!t.names.contains(id)) return DISP_E_MEMBERNOTFOUND;
  Invocation call;
  call.member = t.names[id];
  call.flags = flags;
  const UINT named = params->cNamedArgs;
  // Named values fill the front of rgvarg, at the same index as their ids.
  for (UINT i = 0; i < named; ++i) {
    const DISPID n = params->rgdispidNamedArgs[i];
    call.names.push_back(n == DISPID_PROPERTYPUT ? "<put>" : t.names[n]);
    call.namedValues.push_back(recorded(params->rgvarg[i]));
  }
  // The positional arguments stand last to first.
  for (UINT i = params->cArgs; i > named; --i) call.args.push_back(recorded(params->rgvarg[i - 1]));
  // Recorded before the outcome is chosen, so failed calls show up in calls() too.
  calls_.push_back(call);

  if (auto f = failing_.find(call.member); f != failing_.end()) {
    if (f->second.hr != DISP_E_EXCEPTION) return f->second.hr;
    if (error) {
      *error = EXCEPINFO{};
      error->bstrSource = wide("fake host");
      if (f->second.deferred)
        error->pfnDeferredFillIn = deferredFill;
      else {
        error->bstrDescription = wide(f->second.description);
        error->scode = E_FAIL;
      }
    }
    return DISP_E_EXCEPTION;
  }
  // Compares the whole flag word: a get combined with DISPATCH_METHOD still passes.
  if (flags == DISPATCH_PROPERTYGET && methodOnly_.contains(call.member)) return DISP_E_MEMBERNOTFOUND;
  if (flags & DISPATCH_PROPERTYPUT) {
    if (call.names != std::vector<std::string>{"<put>"}) return DISP_E_PARAMNOTOPTIONAL;
    answers_[call.member] = call.namedValues[0];
    return S_OK;
  }
  // A member without an answer succeeds and leaves VT_EMPTY.
  if (result) {
    VariantInit(result);
    auto a = answers_.find(call.member);
    if (a != answers_.end())
      toVariant(a->second, *result, [](const model::Object& o) -> IDispatch* {
        auto* h = dynamic_cast<const Handed*>(&o);
        return h ? h->d : nullptr;
      });
  }
  return S_OK;
}

}  // namespace vel::automation::testing
