// Calls of the exported entries in the Windows DLLs: the host's Variants in,
// the guard of the entry's kind, by-reference numbers and the result back
// out as Variants.
#include <windows.h>

#include <utility>
#include <vector>

#include "host/abi/abi.h"
#include "host/automation/objects.h"
#include "host/automation/variant.h"

namespace vel::abi {

namespace {

Value argumentValue(const VARIANT& v) { return automation::fromVariant(v, automation::wrapDispatch); }

void writeBack(const Value& nv, VARIANT& arg) {
  if (!nv.isNumeric() && !nv.isEmpty() && nv.type() != ValueType::Boolean) return;
  VARIANT out;
  automation::toVariant(nv, out, nullptr);
  arg = out;  // the old content was a number: nothing to free
}

void errorResult(VARIANT* result) {
  if (!result) return;
  VariantInit(result);
  result->vt = VT_ERROR;
  result->scode = automation::cellErrorScode(kErrorValue);
}

}  // namespace

void call(entry::Kind kind, entry::Callable fn, VARIANT* result, VARIANT* args, int32_t argCount) noexcept {
  if (result) VariantClear(result);
  try {
    if (argCount < 0 || (argCount > 0 && !args))
      fail(ErrorNumber::InvalidCall, "no arguments where some are given");
    std::vector<Value> in;
    in.reserve(static_cast<std::size_t>(argCount));
    for (int32_t i = 0; i < argCount; ++i) in.push_back(argumentValue(args[i]));
    entry::Args a(std::move(in));
    Value r = entry::guarded(kind, fn, a);
    for (int32_t i = 0; i < argCount; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (a.changed(k) && automation::holdsWritableNumber(args[i])) writeBack(a.values()[k], args[i]);
    }
    if (result) automation::toVariant(r, *result, automation::dispatchOf);
  } catch (...) {
    // A bad argument, or no memory for the conversion: nothing escapes to
    // the host. A procedure's caller ignores the result.
    errorResult(result);
  }
}

}  // namespace vel::abi
