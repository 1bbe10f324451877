// Calls of the exported entries: the C interface's arguments in, the guard
// of the entry's kind, by-reference numbers and the result back out.
#include "host/abi/abi.h"

#include "host/runtime/failure.h"

namespace vel::abi {

namespace {

struct VelFace {
  static Value in(const VelValue& v) { return v.type == VEL_DOUBLE ? Value::number(v.n.d) : fromVel(v); }
  static void back(const Value& nv, VelValue& arg) {
    // A text, an object or an array stays the caller's as it was.
    const int32_t held = arg.type;
    if (held == VEL_STRING || held == VEL_OBJECT || (held & VEL_ARRAY)) return;
    arg.type = static_cast<int32_t>(nv.type());
    if (nv.type() == ValueType::Double || nv.type() == ValueType::Date)
      arg.n.d = nv.rawDouble();
    else
      arg.n.i = nv.rawInt();
  }
  static void out(entry::Kind kind, const Value& r, VelValue& result) {
    if (r.type() == ValueType::Double) {
      result = VelValue{};
      result.type = VEL_DOUBLE;
      result.n.d = r.rawDouble();
    } else if (kind == entry::Kind::ClassCreate && r.type() == ValueType::Long) {
      result = VelValue{};
      result.type = VEL_OBJECT;
      result.n.i = r.rawInt();
    } else {
      toVel(r, result);
    }
  }
  static void failed(VelValue* result) {
    if (!result) return;
    *result = VelValue{};
    result->type = VEL_ERROR;
    result->n.i = kErrorValue;
  }
};

}  // namespace

void call(entry::Kind kind, const entry::Definition& row, VelValue* result, VelValue* args, int32_t argCount) noexcept {
  callThrough<VelFace>(kind, row, result, args, argCount);
}

}  // namespace vel::abi
