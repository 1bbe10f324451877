// Conversions between the C interface's values and the library's.
#pragma once

#include "host/entry/entry.h"
#include "host/abi/vel_value.h"
#include "host/runtime/value.h"
#include "include/velcalc.h"

namespace vel::abi {

// Converts the arguments, runs the guard of `kind`, writes back changed
// by-reference numbers and fills `result`. Never throws.
void call(entry::Kind kind, entry::Callable fn, VelValue* result, VelValue* args, int32_t argCount) noexcept;

}  // namespace vel::abi
