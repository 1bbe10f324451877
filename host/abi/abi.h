// Conversions between the C interface's values and the library's.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host/abi/vel_value.h"
#include "host/entry/entry.h"
#include "host/runtime/failure.h"
#include "host/runtime/value.h"
#include "include/velcalc.h"

namespace vel::abi {

// Converts the arguments, runs the guard of `kind`, writes back changed
// by-reference numbers and fills `result`. Never throws.
void call(entry::Kind kind, const entry::Definition& row, VelValue* result, VelValue* args, int32_t argCount) noexcept;
#if defined(_WIN32)
// The same with the host's Variants (the Windows DLLs' entries).
void call(entry::Kind kind, const entry::Definition& row, VARIANT* result, VARIANT* args, int32_t argCount) noexcept;
#endif

// The one course of an entry call, whatever the C interface's values are.
// `Face` converts them: `static Value in(const Arg&)`, `static void
// back(const Value&, Arg&)` (a number the entry changed, into the caller's
// argument, which the face may leave as it was), `static void out(entry::Kind,
// const Value&, Arg&)` and `static void failed(Arg*)` (the #VALUE! of a bad
// argument list or a failed conversion). Never throws.
template <class Face, class Arg>
void callThrough(entry::Kind kind, const entry::Definition& row, Arg* result, Arg* args, int32_t argCount) noexcept {
  try {
    if (argCount < 0 || (argCount > 0 && !args))
      fail(ErrorNumber::InvalidCall, "no arguments where some are given");
    entry::Args a(static_cast<std::size_t>(argCount), [&](std::size_t i) { return Face::in(args[i]); });
    Value r = entry::guarded(kind, row, a);
    // Numbers passed by reference go back into the caller's variables.
    for (int32_t i = 0; i < argCount; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (!a.changed(k)) continue;
      const Value& nv = a.values()[k];
      if (nv.isNumeric() || nv.isEmpty() || nv.type() == ValueType::Boolean) Face::back(nv, args[i]);
    }
    if (result) Face::out(kind, r, *result);
  } catch (...) {
    // Nothing may escape the C interface.
    Face::failed(result);
  }
}

}  // namespace vel::abi
