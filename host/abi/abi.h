// Conversions between the C interface's values and the library's.
#pragma once

#include "host/abi/vel_value.h"
#include "host/entry/entry.h"
#include "host/runtime/value.h"
#include "include/velcalc.h"

namespace vel::abi {

// Converts the arguments, runs the guard of `kind`, writes back changed
// by-reference numbers and fills `result`. Never throws.
void call(entry::Kind kind, entry::Callable fn, VelValue* result, VelValue* args, int32_t argCount) noexcept;
#if defined(_WIN32)
// The same with the host's Variants (the Windows DLLs' entries).
void call(entry::Kind kind, entry::Callable fn, VARIANT* result, VARIANT* args, int32_t argCount) noexcept;
#endif

}  // namespace vel::abi
