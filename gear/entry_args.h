// Number arguments of the gear entries.
//
// A NaN or an infinity is no length, angle, count or shift of any gear, and
// the formulas would not always notice one: a comparison is false for a NaN
// (the inverse involute gave back its start value, a lead rotation 0), and a
// branch can drop an infinite term (an over-ball diameter for an infinite
// shift). So the gear entries refuse them where they turn an argument into a
// number, as they refuse a text that is not a number.
#pragma once

#include <cmath>
#include <cstddef>

#include "host/entry/entry.h"
#include "host/runtime/convert.h"
#include "host/runtime/failure.h"
#include "host/runtime/value.h"

namespace vel::gear {

inline double finiteNumber(const Value& v) {
  const double x = toDouble(v);
  if (!std::isfinite(x)) fail(ErrorNumber::TypeMismatch, "argument is not a finite number");
  return x;
}

// Argument i of a gear entry as a finite number.
inline double numberArg(const entry::Args& a, std::size_t i) { return finiteNumber(a.value(i)); }

}  // namespace vel::gear
