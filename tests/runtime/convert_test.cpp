// Conversions, number texts and checked arithmetic of the runtime.
#include "host/runtime/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "host/runtime/arith.h"

namespace vel {
namespace {

// Every kind of value, the texts one in place and one too long for it.
std::vector<Value> everyKind() {
  Array2D a(1, 2, 1, 1);
  a.at(1, 1) = Value("an element long enough to live apart from its value");
  a.at(2, 1) = Value::number(4.0);
  return {Value(),
          Value::null(),
          Value::integer(-3),
          Value::longValue(70000),
          Value::number(2.5),
          Value::date(45000.5),
          Value::boolean(true),
          Value::error(),
          Value("short"),
          Value("a text long enough to live apart from its value"),
          Value::object(nullptr),
          Value(a)};
}

TEST(Values, CopiedMovedAndAssignedAcrossKindsKeepTypeAndContent) {
  const std::vector<Value> kinds = everyKind();
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    Value copy = kinds[i];
    EXPECT_EQ(copy, kinds[i]) << i;
    Value moved = std::move(copy);
    EXPECT_EQ(moved, kinds[i]) << i;
    moved = moved;
    EXPECT_EQ(moved, kinds[i]) << i;
    for (std::size_t j = 0; j < kinds.size(); ++j) {
      Value target = kinds[j];
      target = kinds[i];
      EXPECT_EQ(target, kinds[i]) << i << " over " << j;
      Value source = kinds[i];
      Value other = kinds[j];
      other = std::move(source);
      EXPECT_EQ(other, kinds[i]) << i << " moved over " << j;
      EXPECT_EQ(kinds[i] == kinds[j], i == j) << i << " against " << j;
    }
  }
}

TEST(Values, AValueTakesAnElementOfTheArrayItHolds) {
  Value v = everyKind().back();
  v = v.rawArray()->at(1, 1);
  EXPECT_EQ(v, Value("an element long enough to live apart from its value"));
  Value w = everyKind().back();
  w = std::move(w.rawArray()->at(1, 1));
  EXPECT_EQ(w, Value("an element long enough to live apart from its value"));
}

TEST(Values, ARawReadingOfAnotherKindFails) {
  EXPECT_THROW(Value::number(1.0).rawText(), std::bad_variant_access);
  // With the text a failure notice shows for it, as a variant's.
  std::string variantsText;
  try {
    std::variant<int, double> v;
    (void)std::get<double>(v);
  } catch (const std::bad_variant_access& e) {
    variantsText = e.what();
  }
  try {
    (void)Value::number(1.0).rawText();
  } catch (const std::bad_variant_access& e) {
    EXPECT_EQ(e.what(), variantsText);
  }
  EXPECT_THROW(Value("1").rawBool(), std::bad_variant_access);
  EXPECT_THROW(Value().rawObject(), std::bad_variant_access);
  EXPECT_THROW(Value::integer(1).rawArray(), std::bad_variant_access);
  EXPECT_EQ(Value::integer(7).rawDouble(), 7.0);
  EXPECT_EQ(Value::null().rawDouble(), 0.0);
  EXPECT_EQ(Value::number(7.5).rawInt(), 0);
}

TEST(ToDouble, AcceptsNumbersEmptyAndNumericText) {
  EXPECT_EQ(toDouble(Value()), 0.0);
  EXPECT_EQ(toDouble(Value::integer(-3)), -3.0);
  EXPECT_EQ(toDouble(Value::longValue(70000)), 70000.0);
  // True counts as -1, not 1.
  EXPECT_EQ(toDouble(Value::boolean(true)), -1.0);
  EXPECT_EQ(toDouble(Value(" 2.5 ")), 2.5);
  EXPECT_EQ(toDouble(Value("-1e3")), -1000.0);
  EXPECT_EQ(toDouble(Value(".5")), 0.5);
}

TEST(ToDouble, RefusesOtherTextsErrorsAndObjects) {
  // An empty text is refused, although an empty value converts to 0. A number must fill the whole
  // text, so "1e" and "2.5mm" fail too.
  for (const char* text : {"", "abc", "1,5", "0x10", "inf", "nan", "1e", "2.5mm", "あり"})
    EXPECT_THROW(toDouble(Value(text)), Failure) << text;
  EXPECT_THROW(toDouble(Value::error()), Failure);
  EXPECT_THROW(toDouble(Value::null()), Failure);
  EXPECT_THROW(toDouble(Value(Array2D(1, 1, 1, 1))), Failure);
}

TEST(ToInteger, RoundsHalvesToEvenAndOverflows) {
  struct Case {
    double x;
    int expected;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {0.5, 0}, {32767.4, 32767}, {-32768.5, -32768}};
  // Rounding comes before the range check: -32768.5 goes to the even -32768 and still fits, while
  // 32767.5 below goes to 32768 and overflows.
  for (const auto& c : cases) EXPECT_EQ(toInt16(c.x), c.expected) << c.x;
  EXPECT_THROW(toInt16(32767.5), Failure);
  EXPECT_THROW(toInt16(-32769.0), Failure);
  EXPECT_EQ(toInt32(2147483647.0), 2147483647);
  EXPECT_THROW(toInt32(2147483647.5), Failure);
  // NaN compares false with both limits, so a plain "below minimum or above maximum" check would
  // let it through.
  EXPECT_THROW(toInt16(std::numeric_limits<double>::quiet_NaN()), Failure);
}

TEST(NumberText, DefaultConversion) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {{0.0, "0"},
               {-0.0, "0"},
               {100, "100"},
               {0.1, "0.1"},
               {-2.5, "-2.5"},
               {1.0 / 3, "0.333333333333333"},
               {123456789012345, "123456789012345"},
               {1e15, "1E+15"},
               {2.5e-5, "0.000025"},
               {1.5e-7, "1.5E-07"},
               {64.97532849, "64.97532849"}};
  // Texts carry at most 15 significant digits, so 1/3 ends after fifteen 3s. A 15-digit whole
  // number stays plain while 1e15, with 16 digits, takes an exponent of at least two digits.
  for (const auto& c : cases) EXPECT_EQ(numberText(c.x), c.text) << c.x;
  EXPECT_EQ(toText(Value::number(0.25)), "0.25");
  EXPECT_EQ(toText(Value::integer(0)), "0");
  EXPECT_EQ(toText(Value()), "");
  EXPECT_EQ(toText(Value::boolean(false)), "False");
  EXPECT_THROW(toText(Value::error()), Failure);
}

TEST(FormatNumber, FixedPatternsRoundHalfAwayFromZeroOnFifteenDigits) {
  struct Case {
    double x;
    const char* pattern;
    const char* text;
  } cases[] = {
      {1.25, "0.0", "1.3"},         {-1.25, "0.0", "-1.3"},       {0.5, "0", "1"},
      {-0.5, "0", "-1"},            {2.675, "0.00", "2.68"},      // binary 2.67499..., 15 digits 2.675
      {1.0005, "0.000", "1.001"},   {-0.004, "0.00", "0.00"},     // no "-" when every digit is 0
      {-0.005, "0.00", "-0.01"},    {9.9999, "0.0", "10.0"},      {1234.5678, "0.0000", "1234.5678"},
      {1e-20, "0.000", "0.000"},    {0.0, "0.0000", "0.0000"},    {123456789012345678.0, "0", "123456789012346000"},
      {12, "0.00", "12.00"},        {-7.00004, "0.0000", "-7.0000"},
  };
  // Rounding happens twice: first to 15 significant digits, then half away from zero to the
  // pattern's decimals. 123456789012345678 thus becomes 123456789012346 followed by three zeros.
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.x, c.pattern), c.text) << c.x << " " << c.pattern;
  // Four decimals is the longest pattern accepted above; five decimals or digit grouping fail
  // instead of falling back to another format.
  EXPECT_THROW(formatNumber(1, "0.00000"), Failure);
  EXPECT_THROW(formatNumber(1, "#,##0"), Failure);
}

TEST(Dates, OleSerials) {
  EXPECT_EQ(dateSerial(1899, 12, 30), 0.0);
  EXPECT_EQ(dateSerial(1900, 1, 1), 2.0);
  // The time is a fraction of a day, so hour 12 adds 0.5.
  EXPECT_EQ(dateSerial(2026, 12, 21, 12), 46377.5);
  EXPECT_EQ(dateText(dateSerial(2026, 12, 21, 8, 5, 9)), "2026/12/21 08:05:09");
  const double now = nowSerial();
  EXPECT_EQ(std::round(now * 86400) / 86400, now);  // whole seconds
  EXPECT_GT(now, dateSerial(2020, 1, 1));
}

// Day 0 is a Saturday, weekday 7. Serial 60 is 28 February 1900 because serial 2 is 1 January, 58
// days earlier; worksheet dates, which count a 29 February 1900, differ here.
TEST(Dates, CalendarDayAndWeekdayOfASerial) {
  struct Case {
    double serial;
    int year, month, day, weekday;  // Sunday 1
  } const cases[] = {
      {0, 1899, 12, 30, 7},     {2.75, 1900, 1, 1, 2},
      {-1.25, 1899, 12, 29, 6},  // the day before day 0, at 06:00
      {60, 1900, 2, 28, 4},     {dateSerial(2024, 2, 29, 23, 59, 59), 2024, 2, 29, 5},
      {-657434, 100, 1, 1, 6},  {2958465.5, 9999, 12, 31, 6},
  };
  for (const Case& c : cases) {
    // The day is the serial cut toward zero, with the fraction as time of day even below 0: -1.25
    // is day -1 plus a quarter day. Flooring would give day -2, one day too early.
    const CivilDate d = civilDateOf(c.serial);
    EXPECT_EQ(d.year, c.year) << c.serial;
    EXPECT_EQ(d.month, c.month) << c.serial;
    EXPECT_EQ(d.day, c.day) << c.serial;
    EXPECT_EQ(weekdayOf(c.serial), c.weekday) << c.serial;
  }
  // These are the first whole days outside the range, one before year 100 and one after year 9999.
  // The fraction in 2958465.5 above is still within the last day.
  EXPECT_THROW(civilDateOf(-657435), Failure);
  EXPECT_THROW(civilDateOf(2958466), Failure);
  // Converting a double this large to an integer type is undefined in C++, so the range has to be
  // checked on the double itself.
  EXPECT_THROW(weekdayOf(1e300), Failure);
}

TEST(CheckedArithmetic, ZeroDivisorNegativeRootAndNonFiniteFail) {
  EXPECT_EQ(div(1, 4), 0.25);
  EXPECT_THROW(div(1, 0), Failure);
  EXPECT_THROW(div(0, 0), Failure);
  // Negative zero compares equal to zero, so it counts as a zero divisor too.
  EXPECT_THROW(div(0, -0.0), Failure);
  EXPECT_THROW(div(1e308, 1e-308), Failure);  // overflows to infinity
  EXPECT_EQ(vel::sqrt(0), 0.0);
  // Even a tiny negative argument fails; it is not taken as rounding noise and raised to 0.
  EXPECT_THROW(vel::sqrt(-1e-300), Failure);
  // Rounds down, not toward zero, unlike the day part of a date serial: -2.5 gives -3.
  EXPECT_EQ(wholePart(-2.5), -3.0);
  EXPECT_EQ(wholePart(2.999), 2.0);
}

TEST(Constants, WorkbookPi) {
  EXPECT_EQ(kPi, 3.14159265358979);
  EXPECT_LT(kPi, std::numbers::pi);
  EXPECT_EQ(kPiOver180, 0.017453292519943278);
}

}  // namespace
}  // namespace vel
