// Calls of the exported entries: the C interface's arguments in, the guard
// of the entry's kind, by-reference numbers and the result back out.
#include "host/abi/abi.h"

#include <utility>
#include <vector>

#include "host/runtime/failure.h"

namespace vel::abi {

void call(entry::Kind kind, entry::Callable fn, VelValue* result, VelValue* args, int32_t argCount) noexcept {
  try {
    if (argCount < 0 || (argCount > 0 && !args))
      fail(ErrorNumber::InvalidCall, "no arguments where some are given");
    std::vector<Value> in;
    in.reserve(static_cast<std::size_t>(argCount));
    for (int32_t i = 0; i < argCount; ++i) in.push_back(fromVel(args[i]));
    entry::Args a(std::move(in));
    Value r = entry::guarded(kind, fn, a);
    // Numbers passed by reference go back into the caller's variables.
    for (int32_t i = 0; i < argCount; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (!a.changed(k)) continue;
      const Value& nv = a.values()[k];
      if (!nv.isNumeric() && !nv.isEmpty() && nv.type() != ValueType::Boolean) continue;
      // A text, an object or an array stays the caller's as it was.
      const int32_t held = args[i].type;
      if (held == VEL_STRING || held == VEL_OBJECT || (held & VEL_ARRAY)) continue;
      args[i].type = static_cast<int32_t>(nv.type());
      if (nv.type() == ValueType::Double || nv.type() == ValueType::Date)
        args[i].n.d = nv.rawDouble();
      else
        args[i].n.i = nv.rawInt();
    }
    if (result) {
      if (kind == entry::Kind::ClassCreate && r.type() == ValueType::Long) {
        *result = VelValue{};
        result->type = VEL_OBJECT;
        result->n.i = r.rawInt();
      } else {
        toVel(r, *result);
      }
    }
  } catch (...) {
    // Bad arguments, or out of memory while converting: nothing may escape
    // the C interface.
    if (result) {
      *result = VelValue{};
      result->type = VEL_ERROR;
      result->n.i = kErrorValue;
    }
  }
}

}  // namespace vel::abi
