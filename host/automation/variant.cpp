#include "host/automation/variant.h"

#include <windows.h>

#include <cmath>
#include <cstring>
#include <string>

#include "host/runtime/failure.h"
#include "host/runtime/utf16.h"

namespace vel::automation {

namespace {

// The facility of the host's cell error values in a VT_ERROR.
constexpr SCODE kCellErrorFacility = static_cast<SCODE>(0x800A0000);
// VT_BYREF to VT_BYREF | VT_VARIANT can nest; a host never nests deeper.
constexpr int kMaxIndirection = 8;

// Being noreturn, it can end the default case of fromSimple, which has no value to return there.
[[noreturn]] void typeFailure(const std::string& why) { fail(ErrorNumber::TypeMismatch, why); }

// Every integer up to 2^53 (9007199254740992) in size has its own Double; 2^53 + 1 would round to
// a neighbour, so anything beyond the limit fails instead of changing silently.
Value exactInteger(long long x) {
  constexpr long long kExact = 1LL << 53;
  if (x > kExact || x < -kExact) typeFailure("a 64-bit integer that a Double cannot hold");
  return Value::number(static_cast<double>(x));
}

// One value of a simple type at `p` (an element of an array of `vt`, or the
// target of a VT_BYREF).
Value fromSimple(VARTYPE vt, const void* p, const ObjectFromDispatch& wrap, int depth);

// The size of one element of an array of `vt`; 0 for a type that has no
// array reading (fromSimple refuses it).
std::size_t elementSizeOf(VARTYPE vt) {
  switch (vt) {
    case VT_UI1:
    case VT_I1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_R8:
    case VT_DATE:
    case VT_CY:
    case VT_I8:
    case VT_UI8:
      return 8;
    case VT_BSTR:
    case VT_DISPATCH:
      return sizeof(void*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    case VT_DECIMAL:
      return sizeof(DECIMAL);
    default:
      return 0;
  }
}

Value fromArray(const SAFEARRAY* psaConst, VARTYPE elementType, const ObjectFromDispatch& wrap, int depth) {
  if (!psaConst) typeFailure("a null array");
  auto* psa = const_cast<SAFEARRAY*>(psaConst);
  const UINT dims = SafeArrayGetDim(psa);
  if (dims < 1 || dims > 2) typeFailure("an array of " + std::to_string(dims) + " dimensions");
  LONG lb1 = 0, ub1 = 0, lb2 = 0, ub2 = 0;
  if (FAILED(SafeArrayGetLBound(psa, 1, &lb1)) || FAILED(SafeArrayGetUBound(psa, 1, &ub1)))
    typeFailure("an array without bounds");
  if (dims == 2 && (FAILED(SafeArrayGetLBound(psa, 2, &lb2)) || FAILED(SafeArrayGetUBound(psa, 2, &ub2))))
    typeFailure("an array without bounds");
  if (ub1 < lb1 - 1 || (dims == 2 && ub2 < lb2 - 1)) typeFailure("an array with bad bounds");
  const std::size_t elementSize = SafeArrayGetElemsize(psa);
  // The VARIANT's type must be the array's own: elements of another type
  // read as this one would be read out of their bounds.
  VARTYPE own = VT_EMPTY;
  if (SUCCEEDED(SafeArrayGetVartype(psa, &own)) && own != elementType)
    typeFailure("an array of type " + std::to_string(own) + " given as one of type " + std::to_string(elementType));
  if (const std::size_t size = elementSizeOf(elementType); size != 0 && size != elementSize)
    typeFailure("an array whose elements are not of type " + std::to_string(elementType));
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(psa, &data))) typeFailure("an array that cannot be read");
  struct Unaccess {
    SAFEARRAY* psa;
    ~Unaccess() { SafeArrayUnaccessData(psa); }
  } unaccess{psa};
  const auto* bytes = static_cast<const unsigned char*>(data);
  const LONG rows = ub1 - lb1 + 1;
  if (dims == 1) {
    Array2D out = Array2D::oneDimensional(lb1, ub1);
    for (LONG i = 0; i < rows; ++i)
      out.at(1, lb1 + i) =
          fromSimple(elementType, bytes + static_cast<std::size_t>(i) * elementSize, wrap, depth);
    return Value(out);
  }
  // The first index runs fastest in memory.
  Array2D out(lb1, ub1, lb2, ub2);
  for (LONG j = lb2; j <= ub2; ++j)
    for (LONG i = lb1; i <= ub1; ++i) {
      const std::size_t k = static_cast<std::size_t>(i - lb1) +
                            static_cast<std::size_t>(j - lb2) * static_cast<std::size_t>(rows);
      out.at(i, j) = fromSimple(elementType, bytes + k * elementSize, wrap, depth);
    }
  return Value(out);
}

// A null pointer is the host's Nothing and is accepted even when the caller passes no `wrap`; only
// a real object needs one.
Value fromDispatch(IDispatch* d, const ObjectFromDispatch& wrap) {
  if (!d) return Value::object(nullptr);
  if (!wrap) typeFailure("an object where none is taken");
  return Value::object(wrap(d));
}

// The missing-argument code is tested first because it is no error value to the library. A cell
// error keeps just its low word (0x800A07DF gives 2015), while any other code is kept whole.
Value fromError(SCODE code) {
  if (code == DISP_E_PARAMNOTFOUND) return Value();
  if ((code & static_cast<SCODE>(0xFFFF0000)) == kCellErrorFacility) return Value::error(code & 0xFFFF);
  return Value::error(static_cast<int>(code));
}

// A Decimal has up to 96 bits of digits, so it may be rounded to the nearest Double here, unlike
// the 64-bit integers, which must be exact.
Value fromDecimal(const DECIMAL& d) {
  double x = 0;
  DECIMAL copy = d;
  if (FAILED(VarR8FromDec(&copy, &x))) typeFailure("a Decimal that is no Double");
  return Value::number(x);
}

Value fromVariantAt(const VARIANT& v, const ObjectFromDispatch& wrap, int depth);

Value fromSimple(VARTYPE vt, const void* p, const ObjectFromDispatch& wrap, int depth) {
  switch (vt) {
    case VT_VARIANT:
      return fromVariantAt(*static_cast<const VARIANT*>(p), wrap, depth + 1);
    case VT_I2:
      return Value::integer(*static_cast<const SHORT*>(p));
    case VT_I4:
      return Value::longValue(*static_cast<const LONG*>(p));
    case VT_R8:
      return Value::number(*static_cast<const DOUBLE*>(p));
    case VT_DATE:
      return Value::date(*static_cast<const DATE*>(p));
    case VT_BOOL:
      // Any nonzero value counts as True, not just VARIANT_TRUE.
      return Value::boolean(*static_cast<const VARIANT_BOOL*>(p) != VARIANT_FALSE);
    case VT_BSTR:
      return Value::text(fromBstr(*static_cast<const BSTR*>(p)));
    case VT_ERROR:
      return fromError(*static_cast<const SCODE*>(p));
    case VT_DISPATCH:
      return fromDispatch(*static_cast<IDispatch* const*>(p), wrap);
    case VT_UI1:
      return Value::integer(*static_cast<const BYTE*>(p));
    case VT_I1:
      return Value::integer(*static_cast<const CHAR*>(p));
    // Up to 65535, which is too large for a 16-bit Integer, hence a Long. VT_UI4 and VT_UINT
    // outgrow a Long in the same way and become Doubles.
    case VT_UI2:
      return Value::longValue(*static_cast<const USHORT*>(p));
    case VT_UI4:
      return Value::number(static_cast<double>(*static_cast<const ULONG*>(p)));
    case VT_INT:
      return Value::longValue(*static_cast<const INT*>(p));
    case VT_UINT:
      return Value::number(static_cast<double>(*static_cast<const UINT*>(p)));
    case VT_R4:
      return Value::number(static_cast<double>(*static_cast<const FLOAT*>(p)));
    case VT_I8:
      return exactInteger(*static_cast<const LONGLONG*>(p));
    case VT_UI8: {
      const ULONGLONG x = *static_cast<const ULONGLONG*>(p);
      // Tested while still unsigned: a value above the signed 64-bit range would turn negative if
      // it were passed to exactInteger.
      if (x > (1ULL << 53)) typeFailure("a 64-bit integer that a Double cannot hold");
      return Value::number(static_cast<double>(x));
    }
    case VT_CY:
      // A Currency is an integer count of ten-thousandths: 12345 stands for 1.2345.
      return Value::number(static_cast<double>(static_cast<const CY*>(p)->int64) / 10000.0);
    case VT_DECIMAL:
      return fromDecimal(*static_cast<const DECIMAL*>(p));
    default:
      typeFailure("a value of Automation type " + std::to_string(vt));
  }
}

Value fromVariantAt(const VARIANT& v, const ObjectFromDispatch& wrap, int depth) {
  // The outermost value has depth 0 and each step into a VARIANT, by reference or as an array
  // element, adds one, so the ninth step fails. This also ends the recursion for a VARIANT that
  // refers to itself.
  if (depth > kMaxIndirection) typeFailure("a value behind too many references");
  const VARTYPE vt = v.vt;
  // Arrays go before references because an array passed by reference carries both flags, and its
  // pointer leads to a SAFEARRAY pointer rather than to an element. A null at either level reaches
  // fromArray as null and fails there.
  if (vt & VT_ARRAY) {
    const VARTYPE element = vt & VT_TYPEMASK;
    const SAFEARRAY* psa = (vt & VT_BYREF) ? (v.pparray ? *v.pparray : nullptr) : v.parray;
    return fromArray(psa, element, wrap, depth);
  }
  if (vt & VT_BYREF) {
    if (!v.byref) typeFailure("a null reference");
    return fromSimple(vt & VT_TYPEMASK, v.byref, wrap, depth);
  }
  switch (vt) {
    case VT_EMPTY:
      return Value();
    case VT_NULL:
      return Value::null();
    // A DECIMAL fills the whole VARIANT, with `vt` lying over its first word, so it must be read
    // through decVal and not from the start of the data union.
    case VT_DECIMAL:
      return fromDecimal(v.decVal);
    default:
      // The value sits at the start of the VARIANT's data union.
      return fromSimple(vt, &v.iVal, wrap, depth);
  }
}

// `out` is written only in the last two lines, so a failure leaves it as VT_EMPTY, the way
// toVariant set it.
void arrayToVariant(const Array2D& a, VARIANT& out, const DispatchFromObject& unwrap) {
  SAFEARRAY* psa = nullptr;
  if (a.isOneDimensional()) {
    SAFEARRAYBOUND b{static_cast<ULONG>(a.columns()), a.lower2()};
    psa = SafeArrayCreate(VT_VARIANT, 1, &b);
  } else {
    SAFEARRAYBOUND b[2] = {{static_cast<ULONG>(a.rows()), a.lower1()},
                           {static_cast<ULONG>(a.columns()), a.lower2()}};
    psa = SafeArrayCreate(VT_VARIANT, 2, b);
  }
  if (!psa) fail(ErrorNumber::HostCall, "out of memory for an array");
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(psa, &data))) {
    SafeArrayDestroy(psa);
    fail(ErrorNumber::HostCall, "an array that cannot be written");
  }
  auto* items = static_cast<VARIANT*>(data);
  try {
    const std::size_t rows = static_cast<std::size_t>(a.rows());
    for (int i = a.lower1(); i <= a.upper1(); ++i)
      for (int j = a.lower2(); j <= a.upper2(); ++j) {
        // The same order as in fromArray, first index fastest. With a single row, as in a
        // one-dimensional array, k is simply j - lower2.
        const std::size_t k =
            static_cast<std::size_t>(i - a.lower1()) + static_cast<std::size_t>(j - a.lower2()) * rows;
        toVariant(a.at(i, j), items[k], unwrap);
      }
  } catch (...) {
    // The unlock must come first, since SafeArrayDestroy refuses a locked array. A new array's
    // elements start out as VT_EMPTY, so those not reached yet need no clearing.
    SafeArrayUnaccessData(psa);
    SafeArrayDestroy(psa);  // clears the elements written so far
    throw;
  }
  SafeArrayUnaccessData(psa);
  out.vt = VT_ARRAY | VT_VARIANT;
  out.parray = psa;
}

}  // namespace

std::string fromBstr(const BSTR b) {
  if (!b) return std::string();
  // The length comes from the BSTR itself, so a zero character inside the text does not cut it
  // short.
  const std::u16string_view wide(reinterpret_cast<const char16_t*>(b), SysStringLen(b));
  return utf16ToUtf8(wide);
}

BSTR toBstr(const std::string& text) {
  const std::u16string wide = utf8ToUtf16(text);
  // An empty text still yields an allocated BSTR of length 0, so null here means that memory ran
  // out.
  BSTR b = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(wide.data()), static_cast<UINT>(wide.size()));
  if (!b) fail(ErrorNumber::HostCall, "out of memory for a text");
  return b;
}

// Compares the whole `vt`, so a VARIANT flagged VT_BYREF or VT_ARRAY is refused, whatever its
// element type.
bool holdsWritableNumber(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY:
    case VT_I2:
    case VT_I4:
    case VT_R8:
    case VT_DATE:
    case VT_BOOL:
      return true;
    default:
      return false;
  }
}

// The mask keeps a code from reaching into the facility bits. For codes 0 to 65535 fromError gives
// back the same number.
SCODE cellErrorScode(int code) { return kCellErrorFacility | (code & 0xFFFF); }

Value fromVariant(const VARIANT& v, const ObjectFromDispatch& wrap) { return fromVariantAt(v, wrap, 0); }

void toVariant(const Value& v, VARIANT& out, const DispatchFromObject& unwrap) {
  // Initialises without clearing, so anything `out` still owned would leak. From here on, each
  // step that can fail runs before `vt` is set.
  VariantInit(&out);
  switch (v.type()) {
    case ValueType::Empty:
      return;
    case ValueType::Null:
      out.vt = VT_NULL;
      return;
    case ValueType::Integer:
      out.vt = VT_I2;
      out.iVal = static_cast<SHORT>(v.rawInt());
      return;
    case ValueType::Long:
      out.vt = VT_I4;
      out.lVal = v.rawInt();
      return;
    case ValueType::Double:
      out.vt = VT_R8;
      out.dblVal = v.rawDouble();
      return;
    case ValueType::Date:
      out.vt = VT_DATE;
      out.date = v.rawDouble();
      return;
    case ValueType::Boolean:
      out.vt = VT_BOOL;
      out.boolVal = v.rawBool() ? VARIANT_TRUE : VARIANT_FALSE;
      return;
    case ValueType::Error:
      out.vt = VT_ERROR;
      out.scode = cellErrorScode(v.rawInt());
      return;
    case ValueType::String:
      // Text first, type second: if toBstr throws, `out` must not be marked VT_BSTR, or
      // VariantClear would free a pointer that was never set.
      out.bstrVal = toBstr(v.rawText());
      out.vt = VT_BSTR;
      return;
    case ValueType::Object: {
      const auto& o = v.rawObject();
      IDispatch* d = nullptr;
      if (o) {
        d = unwrap ? unwrap(*o) : nullptr;
        if (!d) typeFailure("an object that the host does not know");
        // `unwrap` only lends the pointer; this reference is the one that VariantClear on `out`
        // later releases.
        d->AddRef();
      }
      out.vt = VT_DISPATCH;
      out.pdispVal = d;
      return;
    }
    case ValueType::Array:
      arrayToVariant(*v.rawArray(), out, unwrap);
      return;
  }
  typeFailure("a value without an Automation type");
}

}  // namespace vel::automation
