// Automation values and the library's, both ways, as the host's macro
// language hands them to the DLL's entries.
#include "host/automation/variant.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "host/runtime/failure.h"

namespace vel::automation {
namespace {

// The second argument is null here and in each toVariant call; the only object these tests convert
// is Nothing.
Value from(const VARIANT& v) { return fromVariant(v, nullptr); }

TEST(AutomationValues, ScalarsBothWays) {
  // The values sit where a lossy conversion would show: the lowest 16-bit and highest 32-bit
  // integers, a double that differs from 0.3 only in its last bits, a date with a half day, and
  // text with half-width kana and a full-width space.
  const Value values[] = {Value(),
                          Value::null(),
                          Value::integer(-32768),
                          Value::longValue(2147483647),
                          Value::number(0.30000000000000004),
                          Value::date(46381.5),
                          Value::boolean(true),
                          Value::boolean(false),
                          Value::error(2015),
                          Value::text("ｼﾝｸﾞﾙｶｯﾀｰ\u3000（旧）")};
  for (const Value& v : values) {
    VariantHolder out;
    toVariant(v, *out.get(), nullptr);
    EXPECT_EQ(from(*out), v);
  }
}

TEST(AutomationValues, TypesAsTheHostSeesThem) {
  VariantHolder v;
  toVariant(Value::error(2015), *v.get(), nullptr);
  EXPECT_EQ(v.get()->vt, VT_ERROR);
  // The cell error number sits in the low word: 2015 is 0x7DF, added to 0x800A0000. SCODE is
  // signed, hence the cast before comparing.
  EXPECT_EQ(static_cast<unsigned long>(v.get()->scode), 0x800A07DFul);
  // reset() hands the same VARIANT out again for the next value, so one holder serves all three.
  toVariant(Value::boolean(true), *v.reset(), nullptr);
  EXPECT_EQ(v.get()->vt, VT_BOOL);
  // VARIANT_TRUE is -1, so a plain 1 would not pass.
  EXPECT_EQ(v.get()->boolVal, VARIANT_TRUE);
  toVariant(Value::text("ｱ"), *v.reset(), nullptr);
  ASSERT_EQ(v.get()->vt, VT_BSTR);
  ASSERT_EQ(SysStringLen(v.get()->bstrVal), 1u);
  // The half-width kana must stay one UTF-16 unit, U+FF71, and not be widened to its full-width
  // form.
  EXPECT_EQ(v.get()->bstrVal[0], 0xFF71);
}

TEST(AutomationValues, TwoDimensionalArrayKeepsBoundsAndLayout) {
  // Rows 0 to 1 and columns 5 to 7. Each element is 10 * i + j, so its value tells its place: (1,
  // 5) holds 15.
  Array2D a(0, 1, 5, 7);
  for (int i = 0; i <= 1; ++i)
    for (int j = 5; j <= 7; ++j) a.at(i, j) = Value::number(10 * i + j);
  a.at(1, 6) = Value::text("x");
  VariantHolder v;
  toVariant(Value(a), *v.get(), nullptr);
  ASSERT_EQ(v.get()->vt, VT_ARRAY | VT_VARIANT);
  SAFEARRAY* psa = v.get()->parray;
  LONG lb = 0, ub = 0;
  // SafeArrayGetLBound and SafeArrayGetUBound count dimensions from 1, so 1 is the row index and 2
  // the column index.
  SafeArrayGetLBound(psa, 1, &lb);
  SafeArrayGetUBound(psa, 1, &ub);
  EXPECT_EQ(lb, 0);
  EXPECT_EQ(ub, 1);
  SafeArrayGetLBound(psa, 2, &lb);
  SafeArrayGetUBound(psa, 2, &ub);
  EXPECT_EQ(lb, 5);
  EXPECT_EQ(ub, 7);
  // The first index runs fastest in memory, as the host lays arrays out.
  VARIANT* items = nullptr;
  SafeArrayAccessData(psa, reinterpret_cast<void**>(&items));
  // In memory (0,5) is followed by (1,5) = 15 and then (0,6) = 6. With the last index fastest,
  // these two places would hold 6 and 7.
  EXPECT_EQ(items[1].dblVal, 15);
  EXPECT_EQ(items[2].dblVal, 6);
  // Accessing the data locks the array, and a locked SAFEARRAY cannot be destroyed, so the lock
  // must go before the holder releases it.
  SafeArrayUnaccessData(psa);
  EXPECT_EQ(from(*v), Value(a));
}

TEST(AutomationValues, BadInputFailsWithoutACrash) {
  VARIANT nullArray;
  VariantInit(&nullArray);
  nullArray.vt = VT_ARRAY | VT_VARIANT;
  nullArray.parray = nullptr;
  EXPECT_THROW(from(nullArray), Failure);

  VARIANT unpaired;
  VariantInit(&unpaired);
  // 0xD800 is the first half of a surrogate pair and 'a' is no second half, so the text has no
  // valid reading as Unicode.
  const OLECHAR text[] = {0xD800, 'a', 0};
  unpaired.vt = VT_BSTR;
  unpaired.bstrVal = SysAllocString(text);
  EXPECT_THROW(from(unpaired), Failure);
  // A plain VARIANT does not free its string when it goes out of scope, unlike a VariantHolder.
  VariantClear(&unpaired);

  VARIANT unknown;
  VariantInit(&unknown);
  // VT_UNKNOWN is refused for its type even with a null pointer, whereas a null VT_DISPATCH reads
  // as Nothing.
  unknown.vt = VT_UNKNOWN;
  unknown.punkVal = nullptr;
  EXPECT_THROW(from(unknown), Failure);
}

// What the host may hand in, read as the library's value: each simple type
// by value and by reference.
TEST(AutomationValues, ReadsTheHostsOtherTypes) {
  SHORT i2 = -7;
  LONG i4 = 100000;
  DOUBLE r8 = 2.5;
  DATE date = 46381.25;
  VARIANT_BOOL yes = VARIANT_TRUE;
  BYTE ui1 = 200;
  FLOAT r4 = 0.5f;
  CY cy;
  // CY is an integer scaled by 10,000.
  cy.int64 = 123456;  // 12.3456
  // 2^53 = 9007199254740992; up to here a double holds every integer exactly.
  LONGLONG i8 = 1LL << 53;
  // The code the host passes for an omitted optional argument. It reads as an empty value, not as
  // an error.
  SCODE missing = DISP_E_PARAMNOTFOUND;
  BSTR text = SysAllocString(L"ﾎﾌﾞ\u3000歯車");
  VARIANT inner;
  VariantInit(&inner);
  inner.vt = VT_I4;
  inner.lVal = 42;
  DECIMAL dec;
  VarDecFromR8(-1.25, &dec);

  // `byRef` points at one of the locals above, so they must outlive the loop. The narrower types
  // widen: a byte is expected as an integer, a float and a currency as a number.
  struct Case {
    const char* what;
    VARTYPE vt;
    void* byRef;
    Value expected;
  } cases[] = {
      {"I2", VT_I2, &i2, Value::integer(-7)},
      {"I4", VT_I4, &i4, Value::longValue(100000)},
      {"R8", VT_R8, &r8, Value::number(2.5)},
      {"DATE", VT_DATE, &date, Value::date(46381.25)},
      {"BOOL", VT_BOOL, &yes, Value::boolean(true)},
      {"UI1", VT_UI1, &ui1, Value::integer(200)},
      {"R4", VT_R4, &r4, Value::number(0.5)},
      {"CY", VT_CY, &cy, Value::number(12.3456)},
      {"I8 exact", VT_I8, &i8, Value::number(9007199254740992.0)},
      {"ERROR missing", VT_ERROR, &missing, Value()},
      {"BSTR", VT_BSTR, &text, Value::text("ﾎﾌﾞ\u3000歯車")},
      {"DECIMAL", VT_DECIMAL, &dec, Value::number(-1.25)},
      {"VARIANT", VT_VARIANT, &inner, Value::longValue(42)},
  };
  for (const Case& c : cases) {
    VARIANT ref;
    VariantInit(&ref);
    // A by-reference VARIANT does not own what it points to, so `ref` is not cleared.
    ref.vt = VT_BYREF | c.vt;
    ref.byref = c.byRef;
    EXPECT_EQ(from(ref), c.expected) << "VT_BYREF " << c.what;
    // VT_VARIANT exists only by reference. Copying it would yield the inner VT_I4, which has its
    // own case.
    if (c.vt == VT_VARIANT) continue;
    // The same by value: a copy of what the reference points to.
    VARIANT direct;
    VariantInit(&direct);
    // VariantCopyInd follows the reference and makes an owned copy, including a new BSTR for the
    // text case. That copy is cleared below, apart from the original `text`.
    ASSERT_EQ(VariantCopyInd(&direct, &ref), S_OK) << c.what;
    EXPECT_EQ(from(direct), c.expected) << c.what;
    VariantClear(&direct);
  }
  SysFreeString(text);
}

TEST(AutomationValues, IntegersADoubleCannotHoldFail) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I8;
  // 2^53 + 1 would round to 2^53 as a double, so the reader has to fail instead of returning a
  // neighbouring number. The same limit holds below zero.
  v.llVal = (1LL << 53) + 1;
  EXPECT_THROW(from(v), Failure);
  v.llVal = -(1LL << 53) - 1;
  EXPECT_THROW(from(v), Failure);
  v.vt = VT_UI8;
  // 2^64 - 1 would likewise round, to 2^64.
  v.ullVal = ~0ULL;
  EXPECT_THROW(from(v), Failure);
}

TEST(AutomationValues, MissingArgumentNothingAndCellErrors) {
  VARIANT missing;
  VariantInit(&missing);
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  EXPECT_EQ(from(missing), Value());

  // Nothing: a null object, and back to a null VT_DISPATCH.
  VARIANT nothing;
  VariantInit(&nothing);
  nothing.vt = VT_DISPATCH;
  nothing.pdispVal = nullptr;
  const Value object = from(nothing);
  ASSERT_TRUE(object.isObject());
  // The value is still an object although its pointer is null; that keeps Nothing apart from an
  // empty value.
  EXPECT_EQ(object.rawObject(), nullptr);
  VariantHolder back;
  toVariant(object, *back.get(), nullptr);
  EXPECT_EQ(back.get()->vt, VT_DISPATCH);
  EXPECT_EQ(back.get()->pdispVal, nullptr);

  // #DIV/0! and #N/A, both ways.
  for (const auto& [code, scode] : {std::pair{2007, 0x800A07D7ul}, std::pair{2042, 0x800A07FAul}}) {
    VariantHolder out;
    toVariant(Value::error(code), *out.get(), nullptr);
    EXPECT_EQ(out.get()->vt, VT_ERROR);
    // 2007 is 0x7D7 and 2042 is 0x7FA, each in the low word of the SCODE.
    EXPECT_EQ(static_cast<unsigned long>(out.get()->scode), scode);
    EXPECT_EQ(from(*out), Value::error(code));
  }
}

// A SAFEARRAY of `vt` with the given bounds; the elements are left zeroed.
SAFEARRAY* makeArray(VARTYPE vt, std::initializer_list<SAFEARRAYBOUND> bounds) {
  // SAFEARRAYBOUND lists the element count first and the lower bound second, so {3, 3} means 3 To
  // 5. The copy is needed because SafeArrayCreate takes a non-const pointer. The caller owns the
  // array it gets.
  std::vector<SAFEARRAYBOUND> b(bounds);
  return SafeArrayCreate(vt, static_cast<UINT>(b.size()), b.data());
}

TEST(AutomationValues, OneDimensionalArraysKeepTheirBounds) {
  // Array(…) with Option Base 1 or ReDim a(3 To 5): a 1-D array from 3.
  VariantHolder v;
  v.get()->vt = VT_ARRAY | VT_VARIANT;
  // Three elements from index 3. The holder owns the array from here on.
  v.get()->parray = makeArray(VT_VARIANT, {{3, 3}});
  for (LONG i = 3; i <= 5; ++i) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_R8;
    x.dblVal = i * 1.5;
    // The index is the array's own, 3 to 5, not an offset from zero. The element is copied in.
    SafeArrayPutElement(v.get()->parray, &i, &x);
  }
  const Value a = from(*v);
  ASSERT_TRUE(a.rawArray());
  EXPECT_TRUE(a.rawArray()->isOneDimensional());
  // A one-dimensional array is kept as a single row numbered 1, so element 4 is at(1, 4), and 4 *
  // 1.5 = 6.
  EXPECT_EQ(a.rawArray()->at(1, 4), Value::number(6));

  VariantHolder back;
  toVariant(a, *back.get(), nullptr);
  ASSERT_EQ(back.get()->vt, VT_ARRAY | VT_VARIANT);
  // The single row must go back as one dimension, not as a two-dimensional array with one row.
  ASSERT_EQ(SafeArrayGetDim(back.get()->parray), 1u);
  LONG lb = 0, ub = 0;
  SafeArrayGetLBound(back.get()->parray, 1, &lb);
  SafeArrayGetUBound(back.get()->parray, 1, &ub);
  EXPECT_EQ(lb, 3);
  EXPECT_EQ(ub, 5);
  EXPECT_EQ(from(*back), a);
}

// An array VARIANT whose type says other than its SAFEARRAY's own: the
// elements are not what the type says (wider, or no VARIANTs at all), and
// reading them as that type would run past the data or follow garbage.
TEST(AutomationValues, ArrayWhoseTypeDisagreesWithItsSafeArrayFails) {
  struct Case {
    VARTYPE said, made;
  };
  for (const Case c : {Case{VT_VARIANT, VT_R8}, Case{VT_R8, VT_I2}, Case{VT_BSTR, VT_I4}, Case{VT_DISPATCH, VT_R8}}) {
    VariantHolder v;
    v.get()->parray = makeArray(c.made, {{3, 0}});
    v.get()->vt = VT_ARRAY | c.said;
    EXPECT_THROW(from(*v), Failure) << c.said << " over " << c.made;
    v.get()->vt = VT_ARRAY | c.made;  // freed as what it is
  }
}

TEST(AutomationValues, ArraysOfSimpleTypes) {
  VariantHolder numbers;
  numbers.get()->vt = VT_ARRAY | VT_R8;
  // Typed arrays hold bare doubles, not VARIANTs, so the data is written through a double pointer.
  numbers.get()->parray = makeArray(VT_R8, {{2, 0}, {2, 1}});  // (0 To 1, 1 To 2)
  double* d = nullptr;
  SafeArrayAccessData(numbers.get()->parray, reinterpret_cast<void**>(&d));
  d[0] = 1, d[1] = 2, d[2] = 3, d[3] = 4;  // first index fastest: (0,1) (1,1) (0,2) (1,2)
  SafeArrayUnaccessData(numbers.get()->parray);
  Array2D expected(0, 1, 1, 2);
  expected.at(0, 1) = Value::number(1);
  expected.at(1, 1) = Value::number(2);
  expected.at(0, 2) = Value::number(3);
  expected.at(1, 2) = Value::number(4);
  EXPECT_EQ(from(*numbers), Value(expected));

  VariantHolder texts;
  texts.get()->vt = VT_ARRAY | VT_BSTR;
  texts.get()->parray = makeArray(VT_BSTR, {{2, 0}});
  const wchar_t* words[] = {L"ｷﾞｱ", L"歯車\u3000"};
  for (LONG i = 0; i < 2; ++i) {
    BSTR b = SysAllocString(words[i]);
    // For VT_BSTR the string itself is passed, not its address. The array stores its own copy, so
    // `b` is freed here.
    SafeArrayPutElement(texts.get()->parray, &i, b);
    SysFreeString(b);
  }
  Array2D row = Array2D::oneDimensional(0, 1);
  row.at(1, 0) = Value::text("ｷﾞｱ");
  row.at(1, 1) = Value::text("歯車\u3000");
  EXPECT_EQ(from(*texts), Value(row));

  // Three dimensions are no worksheet range: a failure.
  VariantHolder cube;
  cube.get()->vt = VT_ARRAY | VT_VARIANT;
  cube.get()->parray = makeArray(VT_VARIANT, {{2, 0}, {2, 0}, {2, 0}});
  EXPECT_THROW(from(*cube), Failure);
  // Nor is an array by reference that points nowhere.
  VARIANT nowhere;
  VariantInit(&nowhere);
  nowhere.vt = VT_BYREF | VT_ARRAY | VT_VARIANT;
  // A by-reference array is reached through two pointers, so the outer one must be checked before
  // it is followed.
  nowhere.pparray = nullptr;
  EXPECT_THROW(from(nowhere), Failure);
}

}  // namespace
}  // namespace vel::automation
