// The host's services in the Windows DLLs: callbacks of the host's macro
// language that take and give Variants (include/velcalc.h).
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "host/abi/binding.h"
#include "host/automation/objects.h"
#include "host/automation/variant.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"
#include "include/velcalc.h"

namespace vel::abi {

namespace {

using automation::VariantHolder;


void put(const Value& v, VariantHolder& holder) {
  automation::toVariant(v, *holder.reset(), automation::dispatchOf);
}

// Gives the pointer without a reference of its own, so it has to be wrapped while `out` still
// holds it. A result that is no object counts as Nothing.
IDispatch* dispatchResult(const VariantHolder& out) {
  const VARIANT& v = *out;
  if (v.vt == VT_DISPATCH) return v.pdispVal;
  if (v.vt == (VT_DISPATCH | VT_BYREF) && v.ppdispVal) return *v.ppdispVal;
  return nullptr;
}

}  // namespace

void* callbackAddress(const Value& fn) {
  if (fn.isEmpty() || (fn.isObject() && !fn.rawObject())) return nullptr;
  if (!fn.isNumeric()) fail(ErrorNumber::TypeMismatch, "a host service is given by its address");
  const double a = toDouble(fn);
  // A procedure above 2 GB of a 32-bit, large-address-aware host is a
  // negative Long: the address is the Long's bits, taken unsigned.
  constexpr double kSigned = static_cast<double>(std::numeric_limits<std::intptr_t>::min());
  constexpr double kUnsigned = static_cast<double>(std::numeric_limits<std::uintptr_t>::max());
  if (!(a >= kSigned && a <= kUnsigned) || a != std::trunc(a))
    fail(ErrorNumber::TypeMismatch, "not the address of a host service");
  const auto bits = a < 0 ? static_cast<std::uintptr_t>(static_cast<std::intptr_t>(a)) : static_cast<std::uintptr_t>(a);
  return reinterpret_cast<void*>(bits);
}

// Replaces the named service in the shared binding. The address is checked before the name is
// looked at, so a bad one fails even for a name that matches nothing.
Value registerHostService(entry::Args& args) {
  const std::string name = args.text(0);
  void* p = callbackAddress(args.value(1));
  HostServices& s = binding().services;
  if (name == "createAutomationObject") {
    auto f = reinterpret_cast<VelCreateAutomationObject>(p);
    s.createAutomationObject = f ? std::function([f](const std::string& id) {
      VariantHolder in, out;
      put(Value::text(id), in);
      f(in.get(), out.get());
      IDispatch* d = dispatchResult(out);
      return d ? automation::wrapDispatch(d) : nullptr;
    })
                                 : std::function(automation::createObject);
  } else if (name == "createUserObject") {
    auto f = reinterpret_cast<VelCreateUserObject>(p);
    s.createUserObject = f ? std::function([f](int type) {
      VariantHolder in, out;
      put(Value::longValue(type), in);
      f(in.get(), out.get());
      IDispatch* d = dispatchResult(out);
      return d ? automation::wrapUserForm(d, type) : nullptr;
    })
                           : nullptr;
  } else if (name == "unloadDialog") {
    auto f = reinterpret_cast<VelUnloadDialog>(p);
    s.unloadDialog = f ? std::function([f](model::Object& o) {
      IDispatch* d = automation::dispatchOf(o);
      if (!d) fail(ErrorNumber::ObjectRequired, "a dialog that the host did not make");
      VariantHolder in;
      in.get()->vt = VT_DISPATCH;
      in.get()->pdispVal = d;
      // The holder releases what it contains when it goes, so it needs a reference of its own;
      // without this the object's own reference would be used up.
      d->AddRef();
      f(in.get());
    })
                       : nullptr;
  } else if (name == "writeDebugLine") {
    auto f = reinterpret_cast<VelWriteDebugLine>(p);
    s.writeDebugLine = f ? std::function([f](const std::string& line) {
      VariantHolder in;
      put(Value::text(line), in);
      f(in.get());
    })
                         : nullptr;
  } else if (name == "messageBox") {
    auto f = reinterpret_cast<VelMessageBox>(p);
    s.messageBox = f ? std::function([f](const std::string& prompt, int buttons,
                                         const std::optional<std::string>& title) {
      VariantHolder a, b, c, out;
      put(Value::text(prompt), a);
      put(Value::longValue(buttons), b);
      // A missing title travels as Empty, which the callback can tell from a title that is an
      // empty text.
      put(title ? Value::text(*title) : Value(), c);
      f(a.get(), b.get(), c.get(), out.get());
      return static_cast<int>(toInt32(automation::fromVariant(*out, nullptr)));
    })
                     : nullptr;
  }
  // An unknown name changes nothing and raises no error.
  return Value();
}

}  // namespace vel::abi
