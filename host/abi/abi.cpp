// The exported C entries, generated from the entry table, and the table
// itself for the by-name lookup.
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/abi/abi.h"
#include "host/abi/binding.h"
#include "host/entry/entry.h"
#include "include/velcalc.h"

// Headers of the modules whose entries the table lists.
#include "gear/gear_entries.h"
#include "hob/hob_entries.h"
#include "singlecutter/singlecutter_entries.h"
#include "nc/nc_entries.h"
#include "records/records_entries.h"
#include "workbook/workbook_events.h"

namespace vel::abi {

void call(entry::Kind kind, entry::Callable fn, VelValue* result, VelValue* args, int32_t argCount) noexcept {
  try {
    std::vector<Value> in;
    in.reserve(argCount > 0 ? static_cast<std::size_t>(argCount) : 0);
    for (int32_t i = 0; i < argCount; ++i) in.push_back(fromVel(args[i]));
    entry::Args a(std::move(in));
    Value r = entry::guarded(kind, fn, a);
    // Numbers passed by reference go back into the caller's variables.
    for (int32_t i = 0; i < argCount; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (!a.changed(k)) continue;
      const Value& nv = a.values()[k];
      if (!nv.isNumeric() && !nv.isEmpty() && nv.type() != ValueType::Boolean) continue;
      args[i].type = static_cast<int32_t>(nv.type());
      if (nv.type() == ValueType::Double || nv.type() == ValueType::Date) args[i].n.d = nv.rawDouble();
      else args[i].n.i = nv.rawInt();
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
    // Out of memory while converting: nothing may escape the C interface.
    if (result) {
      *result = VelValue{};
      result->type = VEL_ERROR;
      result->n.i = kErrorValue;
    }
  }
}

}  // namespace vel::abi

// ---- generated entries ------------------------------------------------------

using vel::Value;
using vel::entry::Args;
using vel::entry::Kind;

#define VEL_DEFINE(kind, sym, fn)                                                       \
  extern "C" VEL_API void VEL_CALL sym(VelValue* result, VelValue* args, int32_t n) { \
    vel::abi::call(kind, fn, result, args, n);                                          \
  }

#define VEL_FIXED(K, Name, ...) VEL_DEFINE(Kind::K, Name, __VA_ARGS__)
#define VEL_FIXED_AS(K, Name, Symbol, ...) VEL_DEFINE(Kind::K, Symbol, __VA_ARGS__)
#define VEL_FUNCTION(Name, ...) VEL_DEFINE(Kind::Function, vel_##Name, __VA_ARGS__)
#define VEL_PROCEDURE(Name, ...) VEL_DEFINE(Kind::Procedure, vel_##Name, __VA_ARGS__)
#define VEL_EVENT(Name, ...) VEL_DEFINE(Kind::EventHandler, vel_##Name, __VA_ARGS__)
#define VEL_CLASS(Class, Type)                                                      \
  VEL_DEFINE(Kind::ClassCreate, vel_##Class##_Create, &vel::entry::createInstance<Type>) \
  VEL_DEFINE(Kind::ClassRelease, vel_##Class##_Release, &vel::entry::releaseInstance)
#define VEL_DOUBLE_MEMBER(Class, Member, ...) VEL_DEFINE(Kind::DoubleMember, vel_##Class##_##Member, __VA_ARGS__)
#define VEL_VALUE_MEMBER(Class, Member, ...) VEL_DEFINE(Kind::ValueMember, vel_##Class##_##Member, __VA_ARGS__)
#define VEL_DOUBLE_GET(Class, Type, Field) \
  VEL_DEFINE(Kind::DoubleMember, vel_##Class##_##Field, [](Args& a) { return Value::number(a.self<Type>().Field); })
#define VEL_TEXT_GET(Class, Type, Field) \
  VEL_DEFINE(Kind::ValueMember, vel_##Class##_##Field, [](Args& a) { return Value::text(a.self<Type>().Field); })
#define VEL_DOUBLE_LET(Class, Type, Field)                                 \
  VEL_DEFINE(Kind::PropertyLet, vel_##Class##_##Field##_Let, [](Args& a) { \
    a.self<Type>().Field = a.number(1);                                    \
    return Value();                                                        \
  })
#define VEL_TEXT_LET(Class, Type, Field)                                   \
  VEL_DEFINE(Kind::PropertyLet, vel_##Class##_##Field##_Let, [](Args& a) { \
    a.self<Type>().Field = a.text(1);                                      \
    return Value();                                                        \
  })
#include "host/abi/entries.def"
#include "host/abi/undef_entry_macros.h"

// ---- the table --------------------------------------------------------------

namespace {

struct Row {
  const char* name;
  const char* symbol;
  int32_t kind;
  VelEntry fn;
};

#define VEL_ROW(kind, name, sym) {name, #sym, static_cast<int32_t>(kind), &sym},
#define VEL_FIXED(K, Name, ...) VEL_ROW(Kind::K, #Name, Name)
#define VEL_FIXED_AS(K, Name, Symbol, ...) VEL_ROW(Kind::K, #Name, Symbol)
#define VEL_FUNCTION(Name, ...) VEL_ROW(Kind::Function, #Name, vel_##Name)
#define VEL_PROCEDURE(Name, ...) VEL_ROW(Kind::Procedure, #Name, vel_##Name)
#define VEL_EVENT(Name, ...) VEL_ROW(Kind::EventHandler, #Name, vel_##Name)
#define VEL_CLASS(Class, Type)                                          \
  VEL_ROW(Kind::ClassCreate, #Class ".Create", vel_##Class##_Create) \
  VEL_ROW(Kind::ClassRelease, #Class ".Release", vel_##Class##_Release)
#define VEL_DOUBLE_MEMBER(Class, Member, ...) VEL_ROW(Kind::DoubleMember, #Class "." #Member, vel_##Class##_##Member)
#define VEL_VALUE_MEMBER(Class, Member, ...) VEL_ROW(Kind::ValueMember, #Class "." #Member, vel_##Class##_##Member)
#define VEL_DOUBLE_GET(Class, Type, Field) VEL_ROW(Kind::DoubleMember, #Class "." #Field, vel_##Class##_##Field)
#define VEL_TEXT_GET(Class, Type, Field) VEL_ROW(Kind::ValueMember, #Class "." #Field, vel_##Class##_##Field)
#define VEL_DOUBLE_LET(Class, Type, Field) \
  VEL_ROW(Kind::PropertyLet, #Class "." #Field ".Let", vel_##Class##_##Field##_Let)
#define VEL_TEXT_LET(Class, Type, Field) VEL_DOUBLE_LET(Class, Type, Field)

const Row kRows[] = {
#include "host/abi/entries.def"
};
#include "host/abi/undef_entry_macros.h"

constexpr int32_t kRowCount = static_cast<int32_t>(sizeof kRows / sizeof kRows[0]);

}  // namespace

extern "C" {

VEL_API void VEL_CALL velFreeValue(VelValue* value) {
  if (value) vel::abi::freeVel(*value);
}

VEL_API int32_t VEL_CALL velEntryCount(void) { return kRowCount; }

VEL_API const char* VEL_CALL velEntryName(int32_t index) {
  return index >= 0 && index < kRowCount ? kRows[index].name : nullptr;
}

VEL_API const char* VEL_CALL velEntrySymbol(int32_t index) {
  return index >= 0 && index < kRowCount ? kRows[index].symbol : nullptr;
}

VEL_API int32_t VEL_CALL velEntryKind(int32_t index) {
  return index >= 0 && index < kRowCount ? kRows[index].kind : -1;
}

VEL_API VelEntry VEL_CALL velFindEntry(const char* name) {
  if (!name) return nullptr;
  const std::string_view wanted(name);
  for (const Row& r : kRows)
    if (wanted == r.name) return r.fn;
  return nullptr;
}

}  // extern "C"
