// The C interface's values and the library's: conversions both ways, used
// by the library's entries and by the host side that calls them.
#pragma once

#include "host/runtime/value.h"
#include "include/velcalc.h"

namespace vel::abi {

// A copy of `v`; a host object in it is borrowed, not owned.
Value fromVel(const VelValue& v);
// Fills `out` with malloc-allocated text and array; free with freeVel.
void toVel(const Value& v, VelValue& out);
void freeVel(VelValue& v);

}  // namespace vel::abi
