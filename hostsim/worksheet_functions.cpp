/*
 * Evaluates worksheet functions over model ranges and plain values. Counting, minimum and maximum
 * walk a range through forEachValue, with a small callback keeping the running result. Rounding
 * checks the digit count first and then uses the runtime's own conversion. Input that is refused
 * ends in hostFail.
 */
#include "host/runtime/convert.h"
#include "hostsim/workbook.h"
#include "hostsim/workbook_internal.h"

namespace vel::hostsim {

namespace {

template <class Fn>
void forEachValue(const model::Range& range, Fn&& fn) {
  const Range& r = hostRange(range);
  // Areas are walked one by one, so a cell in two overlapping areas is passed twice.
  for (const auto& a : r.areas()) r.sheet().values().forEach(a, [&](int, int, const Value& v) { fn(v); });
}

// The host's 15-digit rule is the runtime's own; the stand-in only refuses
// a digit count as the host does, with a failing call.
void checkDigits(int digits) {
  if (digits > 15 || digits < -15) hostFail("RoundUp/RoundDown digits out of range");
}

double extreme(const model::Range& range, bool wantMax) {
  bool any = false;
  double best = 0;
  forEachValue(range, [&](const Value& v) {
    // Tested before the numeric filter, so an error value fails the call even after numbers were
    // found.
    if (v.isError()) hostFail("an error value in the range");
    if (!v.isNumeric()) return;
    const double x = v.rawDouble();
    // The first number is taken whatever its sign: the maximum of -5 and -2 starts at -5, not 0.
    // With no number the result stays 0.
    if (!any || (wantMax ? x > best : x < best)) best = x;
    any = true;
  });
  return best;
}

}  // namespace

double WorksheetFunctions::count(const model::Range& range) {
  VEL_HOST_CALL("WorksheetFunction.Count");
  double n = 0;
  forEachValue(range, [&](const Value& v) { n += v.isNumeric() ? 1 : 0; });
  return n;
}

double WorksheetFunctions::countA(const model::Range& range) {
  VEL_HOST_CALL("WorksheetFunction.CountA");
  double n = 0;
  forEachValue(range, [&](const Value&) { n += 1; });
  return n;
}

double WorksheetFunctions::min(const model::Range& range) {
  VEL_HOST_CALL("WorksheetFunction.Min");
  return extreme(range, false);
}
double WorksheetFunctions::max(const model::Range& range) {
  VEL_HOST_CALL("WorksheetFunction.Max");
  return extreme(range, true);
}
double WorksheetFunctions::roundUp(double x, int digits) {
  VEL_HOST_CALL("WorksheetFunction.RoundUp");
  checkDigits(digits);
  return roundUpDigits(x, digits);
}
double WorksheetFunctions::roundDown(double x, int digits) {
  VEL_HOST_CALL("WorksheetFunction.RoundDown");
  checkDigits(digits);
  return roundDownDigits(x, digits);
}

Value WorksheetFunctions::transpose(const Value& v) {
  VEL_HOST_CALL("WorksheetFunction.Transpose");
  if (v.isObject()) {
    auto r = std::dynamic_pointer_cast<model::Range>(v.rawObject());
    if (!r) hostFail("Transpose of an object that is no range");
    return transpose(r->value());
  }
  if (!v.isArray()) return v;
  const Array2D& a = *v.rawArray();
  // Both bounds restart at 1: a source of 0 To 1 by 1 To 3 becomes 1 To 3 by 1 To 2, and element
  // (0, 3) lands at (3, 1).
  Array2D out(1, a.columns(), 1, a.rows());
  for (int i = a.lower1(); i <= a.upper1(); ++i)
    for (int j = a.lower2(); j <= a.upper2(); ++j)
      out.at(j - a.lower2() + 1, i - a.lower1() + 1) = a.at(i, j);
  return Value(out);
}

}  // namespace vel::hostsim
