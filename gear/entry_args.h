// Number arguments of the gear entries that convert their own arguments.
//
// A NaN or an infinity is no length, angle, count or shift of any gear, and
// the formulas would not always notice one: a comparison is false for a NaN
// (the inverse involute gave back its start value, a lead rotation 0), and a
// branch can drop an infinite term (an over-ball diameter for an infinite
// shift). So the gear entries refuse them where they turn an argument into a
// number, as they refuse a text that is not a number; the rows that convert
// by their parameter list do the same (host/entry/params.h).
#pragma once

#include <cstddef>

#include "host/entry/entry.h"
#include "host/runtime/value.h"

namespace vel::gear {

using entry::finiteNumber;

// Argument i of a gear entry as a finite number.
inline double numberArg(const entry::Args& a, std::size_t i) { return finiteNumber(a.value(i)); }

}  // namespace vel::gear
