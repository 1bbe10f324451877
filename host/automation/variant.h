// The host's Automation values (VARIANT) and the library's (vel::Value),
// both ways. Used at the DLL's entries and by the object-model adapter,
// and by the stand-in host when it serves its workbook through IDispatch.
//
//   VT_EMPTY, VT_NULL          Empty, Null
//   VT_I2, VT_I4, VT_R8        Integer, Long, Double
//   VT_DATE, VT_BOOL           Date, Boolean (VARIANT_TRUE is -1)
//   VT_BSTR                    String (UTF-16 <-> UTF-8, strict)
//   VT_ERROR                   Error: the host's cell errors carry their
//                              code in the low word of 0x800A07DF and the
//                              like (#VALUE! is 2015); a missing optional
//                              argument (DISP_E_PARAMNOTFOUND) is Empty
//   VT_DISPATCH                Object (Nothing is a null object)
//   VT_ARRAY | VT_VARIANT      Array, 1-D or 2-D, bounds kept
// Read only: VT_UI1 and VT_I1 (Integer), VT_UI2 (Long), VT_R4, VT_CY,
// VT_I8, VT_UI4, VT_INT, VT_UINT, VT_DECIMAL (Double, where exact for the
// 64-bit integers), VT_BYREF of any of them, arrays of the simple types.
// Any other type, a null array or one of more than two dimensions is a
// failure (TypeMismatch), never a crash.
#pragma once

#include <oaidl.h>

#include <functional>
#include <memory>

#include "host/runtime/value.h"

namespace vel::automation {

// A VT_DISPATCH as the library's host object; the IDispatch is not null
// and is borrowed (the object takes a reference of its own if it keeps it).
using ObjectFromDispatch = std::function<std::shared_ptr<model::Object>(IDispatch*)>;
// The IDispatch behind a host object, borrowed; null when it has none.
using DispatchFromObject = std::function<IDispatch*(const model::Object&)>;

Value fromVariant(const VARIANT& v, const ObjectFromDispatch& wrap);

// Writes `v` into `out`, which holds nothing that needs freeing (VT_EMPTY
// or uninitialised). The caller owns what `out` then holds and frees it
// with VariantClear. On a failure `out` is left VT_EMPTY.
void toVariant(const Value& v, VARIANT& out, const DispatchFromObject& unwrap);

// Whether an entry may write a number back into this by-reference
// argument: Empty or a number (VT_I2, VT_I4, VT_R8, VT_DATE, VT_BOOL); texts,
// objects and arrays stay the caller's.
bool holdsWritableNumber(const VARIANT& v);

// BSTR <-> UTF-8, strict (see host/runtime/utf16.h). fromBstr(nullptr) is "".
std::string fromBstr(const BSTR b);
BSTR toBstr(const std::string& text);  // caller frees with SysFreeString

// The VT_ERROR code of the host's cell error `code` (2015 -> 0x800A07DF).
SCODE cellErrorScode(int code);

// A VARIANT that clears itself.
class VariantHolder {
 public:
  VariantHolder() { VariantInit(&v_); }
  ~VariantHolder() { VariantClear(&v_); }
  VariantHolder(const VariantHolder&) = delete;
  VariantHolder& operator=(const VariantHolder&) = delete;
  VARIANT* get() { return &v_; }
  const VARIANT& operator*() const { return v_; }
  // Clears what it held, for reuse as an out-parameter.
  VARIANT* reset() {
    VariantClear(&v_);
    return &v_;
  }

 private:
  VARIANT v_;
};

}  // namespace vel::automation
