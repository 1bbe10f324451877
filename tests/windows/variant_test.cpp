// Automation values and the library's, both ways, as the host's macro
// language hands them to the DLL's entries.
#include "host/automation/variant.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "host/runtime/failure.h"

namespace vel::automation {
namespace {

Value from(const VARIANT& v) { return fromVariant(v, nullptr); }

TEST(AutomationValues, ScalarsBothWays) {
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
  EXPECT_EQ(static_cast<unsigned long>(v.get()->scode), 0x800A07DFul);
  toVariant(Value::boolean(true), *v.reset(), nullptr);
  EXPECT_EQ(v.get()->vt, VT_BOOL);
  EXPECT_EQ(v.get()->boolVal, VARIANT_TRUE);
  toVariant(Value::text("ｱ"), *v.reset(), nullptr);
  ASSERT_EQ(v.get()->vt, VT_BSTR);
  ASSERT_EQ(SysStringLen(v.get()->bstrVal), 1u);
  EXPECT_EQ(v.get()->bstrVal[0], 0xFF71);
}

TEST(AutomationValues, TwoDimensionalArrayKeepsBoundsAndLayout) {
  Array2D a(0, 1, 5, 7);
  for (int i = 0; i <= 1; ++i)
    for (int j = 5; j <= 7; ++j) a.at(i, j) = Value::number(10 * i + j);
  a.at(1, 6) = Value::text("x");
  VariantHolder v;
  toVariant(Value(a), *v.get(), nullptr);
  ASSERT_EQ(v.get()->vt, VT_ARRAY | VT_VARIANT);
  SAFEARRAY* psa = v.get()->parray;
  LONG lb = 0, ub = 0;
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
  EXPECT_EQ(items[1].dblVal, 15);
  EXPECT_EQ(items[2].dblVal, 6);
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
  const OLECHAR text[] = {0xD800, 'a', 0};
  unpaired.vt = VT_BSTR;
  unpaired.bstrVal = SysAllocString(text);
  EXPECT_THROW(from(unpaired), Failure);
  VariantClear(&unpaired);

  VARIANT unknown;
  VariantInit(&unknown);
  unknown.vt = VT_UNKNOWN;
  unknown.punkVal = nullptr;
  EXPECT_THROW(from(unknown), Failure);
}

}  // namespace
}  // namespace vel::automation
