// Calls of the exported entries in the Windows DLLs: the host's Variants in,
// the guard of the entry's kind, by-reference numbers and the result back
// out as Variants.
#include <windows.h>

#include "host/abi/abi.h"
#include "host/automation/objects.h"
#include "host/automation/variant.h"

namespace vel::abi {

namespace {

// A Double, as most arguments are, the short way; a reference to one is how
// the host passes a Double variable.
Value argumentValue(const VARIANT& v) {
  if (v.vt == VT_R8) return Value::number(v.dblVal);
  if (v.vt == (VT_BYREF | VT_R8) && v.pdblVal) return Value::number(*v.pdblVal);
  return automation::fromVariant(v, automation::wrapDispatch);
}

// An argument an entry may write back into: a Variant that holds a number
// (or nothing) is replaced whole; a reference to a number variable keeps
// the variable's type, as the macro language's ByRef does, and takes the
// new number converted to it; a reference to a Variant is that Variant.
// Texts, objects and arrays stay the caller's.
bool isNumberType(VARTYPE vt) {
  switch (vt) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BOOL:
    case VT_UI1:
    case VT_I8:
      return true;
    default:
      return false;
  }
}

// The host never nests references deeper than this.
constexpr int kMaxIndirection = 8;

void writeBackInto(const Value& nv, VARIANT& arg, int depth) {
  if (depth > kMaxIndirection) return;
  if (arg.vt == (VT_BYREF | VT_VARIANT)) {
    if (arg.pvarVal) writeBackInto(nv, *arg.pvarVal, depth + 1);
    return;
  }
  const bool byRef = (arg.vt & VT_BYREF) != 0;
  const VARTYPE target = arg.vt & VT_TYPEMASK;
  if ((arg.vt & VT_ARRAY) ||
      (byRef ? !isNumberType(target) || !arg.byref : !isNumberType(target) && target != VT_EMPTY))
    return;
  automation::VariantHolder out;
  automation::toVariant(nv, *out.get(), nullptr);
  if (!byRef) {
    arg = *out;  // the old content was a number: nothing to free
    VariantInit(out.get());
    return;
  }
  // A number that the variable's type cannot hold (an overflow) leaves it as
  // it was rather than writing something else.
  automation::VariantHolder converted;
  if (FAILED(VariantChangeType(converted.get(), out.get(), 0, target))) return;
  switch (target) {
    case VT_I2:
      *arg.piVal = converted.get()->iVal;
      break;
    case VT_I4:
      *arg.plVal = converted.get()->lVal;
      break;
    case VT_R4:
      *arg.pfltVal = converted.get()->fltVal;
      break;
    case VT_R8:
      *arg.pdblVal = converted.get()->dblVal;
      break;
    case VT_CY:
      *arg.pcyVal = converted.get()->cyVal;
      break;
    case VT_DATE:
      *arg.pdate = converted.get()->date;
      break;
    case VT_BOOL:
      *arg.pboolVal = converted.get()->boolVal;
      break;
    case VT_UI1:
      *arg.pbVal = converted.get()->bVal;
      break;
    case VT_I8:
      *arg.pllVal = converted.get()->llVal;
      break;
  }
}

struct VariantFace {
  static Value in(const VARIANT& v) { return argumentValue(v); }
  static void back(const Value& nv, VARIANT& arg) { writeBackInto(nv, arg, 0); }
  static void out(entry::Kind, const Value& r, VARIANT& result) {
    if (r.type() == ValueType::Double) {
      VariantInit(&result);
      result.vt = VT_R8;
      result.dblVal = r.rawDouble();
      return;
    }
    automation::toVariant(r, result, automation::dispatchOf);
  }
  // A bad argument, or no memory for the conversion: a procedure's caller
  // ignores the result.
  static void failed(VARIANT* result) {
    if (!result) return;
    VariantInit(result);
    result->vt = VT_ERROR;
    result->scode = automation::cellErrorScode(kErrorValue);
  }
};

}  // namespace

void call(entry::Kind kind, const entry::Definition& row, VARIANT* result, VARIANT* args, int32_t argCount) noexcept {
  if (result) VariantClear(result);
  callThrough<VariantFace>(kind, row, result, args, argCount);
}

}  // namespace vel::abi
