#include "host/automation/dispatch.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "host/automation/objects.h"
#include "host/automation/variant.h"
#include "host/runtime/convert.h"
#include "host/runtime/failure.h"
#include "host/runtime/run.h"
#include "host/runtime/utf16.h"

namespace vel::automation {

namespace {

// Lives until the library is unloaded: a tear-down at the unload may still
// call the host.
struct DispidCache {
  // Each vector holds the member's id at index 0, then the ids of the named arguments in the order
  // the key lists them.
  std::unordered_map<std::string, std::vector<DISPID>> ids;
};
constinit StateUntilUnload<DispidCache> cacheState;
// Held only while the map is read or written, never across a call into the
// host: a call can run a nested entry of the library that calls again.
constinit StateLock cacheMutex;

std::string noMemberText(std::string_view member, std::string_view name, HRESULT hr) {
  if (name == member)
    return "the host's object has no member " + std::string(member) + " (" + hresultText(hr) + ")";
  return "the host's call " + std::string(member) + " has no argument " + std::string(name) + " (" +
         hresultText(hr) + ")";
}

std::string callFailedText(std::string_view member, HRESULT hr) {
  return "the host's call " + std::string(member) + " failed (" + hresultText(hr) + ")";
}

[[noreturn]] void hostFailure(const std::string& text, HRESULT hr) { throw CallFailure(text, hr); }

// The member's DISPID followed by those of the named arguments.
std::vector<DISPID> dispids(IDispatch* d, const std::string& type, std::string_view member,
                            std::span<const NamedArg> named) {
  std::string key = type + '.' + std::string(member);
  if (!named.empty()) {
    key += '(';
    for (const NamedArg& n : named) key += std::string(n.name) + ',';
    key += ')';
  }
  {
    std::lock_guard lock(cacheMutex);
    auto& ids = cacheState.get().ids;
    if (auto it = ids.find(key); it != ids.end()) return it->second;
  }
  std::vector<std::string_view> names{member};
  for (const NamedArg& n : named) names.push_back(n.name);
  std::vector<std::u16string> wide;
  wide.reserve(names.size());
  for (std::string_view n : names) wide.push_back(utf8ToUtf16(n));
  std::vector<LPOLESTR> pointers;
  for (auto& w : wide) pointers.push_back(reinterpret_cast<LPOLESTR>(w.data()));
  std::vector<DISPID> out(names.size(), DISPID_UNKNOWN);
  const HRESULT hr = d->GetIDsOfNames(IID_NULL, pointers.data(), static_cast<UINT>(pointers.size()),
                                      LOCALE_USER_DEFAULT, out.data());
  if (FAILED(hr)) {
    // The first name the host did not know, the member itself when it says none.
    std::string_view unknown = member;
    for (std::size_t i = 0; i < out.size(); ++i)
      if (out[i] == DISPID_UNKNOWN) {
        unknown = names[i];
        break;
      }
    if (hr == DISP_E_UNKNOWNNAME || hr == DISP_E_MEMBERNOTFOUND)
      hostFailure(noMemberText(member, unknown, hr), hr);
    hostFailure(callFailedText(member, hr), hr);
  }
  std::lock_guard lock(cacheMutex);
  cacheState.get().ids.emplace(std::move(key), out);
  return out;
}

// Variants that clear themselves, one after another as DISPPARAMS wants them.
class VariantArray {
 public:
  // Each VARIANT is initialised before use, so the destructor can clear them all even when
  // converting a later argument throws.
  explicit VariantArray(std::size_t n) : items_(n) {
    for (VARIANT& v : items_) VariantInit(&v);
  }
  ~VariantArray() {
    for (VARIANT& v : items_) VariantClear(&v);
  }
  VariantArray(const VariantArray&) = delete;
  VariantArray& operator=(const VariantArray&) = delete;
  VARIANT& operator[](std::size_t i) { return items_[i]; }
  VARIANT* data() { return items_.empty() ? nullptr : items_.data(); }

 private:
  std::vector<VARIANT> items_;
};

// What the host may fill in on a failure; its texts are freed on every path.
struct ExcepInfo {
  EXCEPINFO info{};
  ExcepInfo() = default;
  ExcepInfo(const ExcepInfo&) = delete;
  ExcepInfo& operator=(const ExcepInfo&) = delete;
  ~ExcepInfo() { clear(); }
  void clear() {
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    info = EXCEPINFO{};
  }
  // Clears first, so a second Invoke with the same object does not leak the texts of the first.
  EXCEPINFO* get() {
    clear();
    return &info;
  }
};

// Chooses the most specific text for a failed call. For DISP_E_EXCEPTION that is the host's
// description, else the scode in place of hr; with neither, DISP_E_EXCEPTION itself is reported.
// Other codes are reported as they are.
std::string failureText(std::string_view member, HRESULT hr, ExcepInfo& e) {
  if (hr == DISP_E_EXCEPTION) {
    // A host may postpone filling in the texts until asked, so this has to run before the
    // description is read.
    if (e.info.pfnDeferredFillIn) {
      auto fill = e.info.pfnDeferredFillIn;
      e.info.pfnDeferredFillIn = nullptr;
      fill(&e.info);
    }
    std::string description;
    try {
      description = fromBstr(e.info.bstrDescription);
    } catch (const Failure&) {
      // A description that is no text: the code says what failed.
    }
    if (!description.empty()) return description;
    if (e.info.scode != 0) hr = e.info.scode;
  }
  if (hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_UNKNOWNNAME) return noMemberText(member, member, hr);
  return callFailedText(member, hr);
}

// Throws the host's description of a failed call (or what failed) with its
// code: EXCEPINFO's scode, or else the HRESULT.
[[noreturn]] void callFailure(std::string_view member, HRESULT hr, ExcepInfo& e) {
  const std::string text = failureText(member, hr, e);
  throw CallFailure(text, hr == DISP_E_EXCEPTION && e.info.scode != 0 ? e.info.scode : hr);
}

Value valueOf(const VARIANT& v) { return fromVariant(v, wrapDispatch); }

}  // namespace

// Aliasing an empty shared_ptr gives a pointer that counts no references and deletes nothing, so
// `o` must outlive this Arg.
Arg::Arg(const model::Object& o)
    : value(Value::object(std::shared_ptr<model::Object>(std::shared_ptr<model::Object>(),
                                                         const_cast<model::Object*>(&o)))) {}

void LateBound::invoke(Access access, std::string_view member, std::span<const Arg> args,
                       std::span<const NamedArg> named, VARIANT* result) const {
  if (!dispatch_) fail(ErrorNumber::ObjectRequired, "no host object for " + std::string(member));
  const std::vector<DISPID> ids = dispids(dispatch_.get(), type_, member, named);
  // DISPPARAMS: the named arguments first, each with its DISPID, then the
  // positional ones last to first. A put's value is the named argument
  // DISPID_PROPERTYPUT.
  std::vector<DISPID> namedIds(ids.begin() + 1, ids.end());
  const Arg* putValue = nullptr;
  if (access == Access::Put || access == Access::PutRef) {
    putValue = &args.back();
    args = args.first(args.size() - 1);
    namedIds.assign(1, DISPID_PROPERTYPUT);
  }
  VariantArray argv(namedIds.size() + args.size());
  // The Variants that by-reference arguments point to.
  VariantArray written(args.size());
  std::size_t k = 0;
  if (putValue) toVariant(putValue->value, argv[k++], dispatchOf);
  for (const NamedArg& n : named) toVariant(n.value.value, argv[k++], dispatchOf);
  for (auto it = args.rbegin(); it != args.rend(); ++it, ++k) {
    if (it->out) {
      argv[k].vt = VT_BYREF | VT_VARIANT;
      argv[k].pvarVal = &written[static_cast<std::size_t>(it - args.rbegin())];
    } else {
      toVariant(it->value, argv[k], dispatchOf);
    }
  }
  DISPPARAMS params{argv.data(), namedIds.empty() ? nullptr : namedIds.data(), static_cast<UINT>(k),
                    static_cast<UINT>(namedIds.size())};
  WORD flags = access == Access::Get      ? DISPATCH_PROPERTYGET
               : access == Access::Put    ? DISPATCH_PROPERTYPUT
               : access == Access::PutRef ? DISPATCH_PROPERTYPUTREF
                                          : DISPATCH_METHOD;
  ExcepInfo e;
  UINT argError = 0;
  VariantHolder ignored;
  VARIANT* out = result ? result : ignored.get();
  HRESULT hr = dispatch_->Invoke(ids[0], IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                 putValue ? nullptr : out, e.get(), &argError);
  if (hr == DISP_E_MEMBERNOTFOUND && access == Access::Get) {
    // A parameterised property that the host serves as a method.
    VariantClear(out);
    flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    hr = dispatch_->Invoke(ids[0], IID_NULL, LOCALE_USER_DEFAULT, flags, &params, out, e.get(), &argError);
  }
  if (FAILED(hr)) {
    VariantClear(out);
    // A call that raised an event whose entry stopped the run (a dialog's
    // Show, a value write) stops the outer run too, whatever the host then
    // says of the call: it is no failure of its own.
    throwIfRunStopped();
    callFailure(member, hr, e);
  }
  for (auto it = args.rbegin(); it != args.rend(); ++it)
    if (it->out) *it->out = valueOf(written[static_cast<std::size_t>(it - args.rbegin())]);
}

// Empty Variants and null pointers both come back as a null ComPtr, Nothing in the host's terms;
// other non-object types, VT_NULL among them, fail with TypeMismatch.
ComPtr<IDispatch> LateBound::objectResult(std::string_view member, const VARIANT& v) const {
  IDispatch* d = nullptr;
  if (v.vt == VT_DISPATCH)
    d = v.pdispVal;
  else if (v.vt == (VT_DISPATCH | VT_BYREF))
    d = v.ppdispVal ? *v.ppdispVal : nullptr;
  else if (v.vt == VT_UNKNOWN || v.vt == (VT_UNKNOWN | VT_BYREF)) {
    IUnknown* u = v.vt == VT_UNKNOWN ? v.punkVal : (v.ppunkVal ? *v.ppunkVal : nullptr);
    ComPtr<IDispatch> q;
    // QueryInterface has already added the reference that `q` owns, so it is returned as it is,
    // unlike the borrowed `d` below.
    if (u && SUCCEEDED(u->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(q.put())))) return q;
    if (u) fail(ErrorNumber::TypeMismatch, "the host's " + std::string(member) + " is no Automation object");
  } else if (v.vt != VT_EMPTY)
    fail(ErrorNumber::TypeMismatch, "the host's " + std::string(member) + " is no object");
  // The Variant keeps its reference; this is the caller's own.
  return ComPtr<IDispatch>(d);
}

Value LateBound::get(std::string_view member, Args args) const {
  VariantHolder r;
  invoke(Access::Get, member, std::span(args.begin(), args.size()), {}, r.get());
  return valueOf(*r);
}

void LateBound::put(std::string_view member, const Arg& v) const {
  invoke(Access::Put, member, std::span(&v, 1), {}, nullptr);
}

void LateBound::putRef(std::string_view member, const Arg& v) const {
  invoke(Access::PutRef, member, std::span(&v, 1), {}, nullptr);
}

Value LateBound::call(std::string_view member, Args args, NamedArgs named) const {
  VariantHolder r;
  invoke(Access::Method, member, std::span(args.begin(), args.size()), std::span(named.begin(), named.size()),
         r.get());
  return valueOf(*r);
}

// Unlike get, hands back the bare interface with no adapter around it, so the caller chooses the
// type it is cached under.
ComPtr<IDispatch> LateBound::getObject(std::string_view member, Args args) const {
  VariantHolder r;
  invoke(Access::Get, member, std::span(args.begin(), args.size()), {}, r.get());
  return objectResult(member, *r);
}

ComPtr<IDispatch> LateBound::callObject(std::string_view member, Args args) const {
  VariantHolder r;
  invoke(Access::Method, member, std::span(args.begin(), args.size()), {}, r.get());
  return objectResult(member, *r);
}

// The arguments stay out of the type path: Cells(1, 1) and Cells(2, 3) of a "Worksheet" are both
// "Worksheet.Cells" and share their cached ids.
LateBound LateBound::part(std::string_view member, Args args) const {
  auto d = getObject(member, args);
  if (!d) fail(ErrorNumber::ObjectRequired, "the host's " + std::string(member) + " is Nothing");
  return LateBound(std::move(d), type_ + '.' + std::string(member));
}

int32_t LateBound::getLong(std::string_view member, Args args) const { return toInt32(get(member, args)); }
double LateBound::getDouble(std::string_view member, Args args) const { return toDouble(get(member, args)); }
// Goes through a number, so every nonzero value counts as true, -1 as well as 1.
bool LateBound::getBool(std::string_view member, Args args) const { return toDouble(get(member, args)) != 0; }
std::string LateBound::getText(std::string_view member, Args args) const { return toText(get(member, args)); }

std::string hresultText(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

int32_t colorOf(const Value& v) {
  const double x = toDouble(v);
  // Whole numbers from 2^31 to 2^32 - 1 do not fit an int32_t, so they pass through uint32_t to
  // keep their bits: 0x8000000F arrives as 2147483663 and becomes -2147483633. Everything else,
  // fractions included, is left to toInt32.
  if (x >= 2147483648.0 && x <= 4294967295.0 && x == std::floor(x))
    return static_cast<int32_t>(static_cast<uint32_t>(x));
  return toInt32(x);
}

std::string hostTypeName(IDispatch* d) {
  if (!d) return std::string();
  ComPtr<ITypeInfo> info;
  if (FAILED(d->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put())) || !info) return std::string();
  BSTR name = nullptr;
  // MEMBERID_NIL asks for the documentation of the type itself rather than of one of its members.
  const HRESULT hr = info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
  std::string text;
  // The Failure is caught here so that the BSTR is still freed below; the name then stays empty.
  try {
    if (SUCCEEDED(hr)) text = fromBstr(name);
  } catch (const Failure&) {
    // No type of ours has such a name.
  }
  SysFreeString(name);
  return text;
}

// Takes the cache lock itself, so it must not be called with that lock held. freeAdapterState
// calls it before locking formMutex, which keeps the two locks from being held together there.
void forgetDispids() {
  std::lock_guard lock(cacheMutex);
  cacheState.free();
}

}  // namespace vel::automation
