// The exported C entries, generated from the entry table, and the table
// itself for the by-name lookup.
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/abi/abi.h"
#if defined(_WIN32)
#include <windows.h>
#endif

#include "host/abi/binding.h"
#include "host/entry/entry.h"
#include "include/velcalc.h"
#include "library/entry_rows.h"
#include "library/modules.h"

// Headers of the modules whose entries the table lists.
#include "gear/gear_entries.h"
#include "hob/hob_entries.h"
#include "nc/nc_entries.h"
#include "records/records_entries.h"
#include "singlecutter/singlecutter_entries.h"
#include "workbook/chart_entries.h"
#include "workbook/date_picker_dialog.h"
#include "workbook/navigation.h"
#include "workbook/stock_allowance_dialog.h"
#include "workbook/take_over_commands.h"
#include "workbook/thickness_labels.h"
#include "workbook/workbook_events.h"

// ---- generated entries ------------------------------------------------------

using vel::Value;
using vel::entry::Args;
using vel::entry::calls;
using vel::entry::Kind;

#define VEL_ENTRY(K, name, sym, ...)                                              \
  extern "C" VEL_API void VEL_CALL sym(VelArg* result, VelArg* args, int32_t n) { \
    static constexpr vel::entry::Definition row = __VA_ARGS__;                    \
    static_assert(row.params.declared(), "every entry declares its parameters");  \
    vel::abi::call(Kind::K, row, result, args, n);                                \
  }
#include "library/entries.def"
#undef VEL_ENTRY

// ---- the table --------------------------------------------------------------

namespace {

struct Row {
  const char* name;
  const char* symbol;
  int32_t kind;
  VelEntry fn;
  const char* params;  // the parameter list; null where the row declares none
};

#define VEL_ENTRY(K, name, sym, ...) {name, #sym, static_cast<int32_t>(Kind::K), &sym, (__VA_ARGS__).params.text()},
const Row kRows[] = {
#include "library/entries.def"
};
#undef VEL_ENTRY

constexpr int32_t kRowCount = static_cast<int32_t>(sizeof kRows / sizeof kRows[0]);

// The parameter list of the entry named by the argument: a text (see
// host/entry/params.h), Empty for a row without one, #VALUE! for no such
// entry. Reached by name, not exported: the exports stay the entries.
Value entryParameters(Args& a) {
  const std::string wanted = a.text(0);
  for (const Row& r : kRows)
    if (wanted == r.name) return r.params ? Value::text(r.params) : Value();
  vel::fail(vel::ErrorNumber::InvalidCall, "no entry named " + wanted);
}

constexpr char kParametersEntry[] = "velEntryParameters";

void VEL_CALL describeEntry(VelArg* result, VelArg* args, int32_t n) {
  static constexpr vel::entry::Definition row = vel::entry::row("text name", &entryParameters);
  vel::abi::call(Kind::Function, row, result, args, n);
}

}  // namespace

extern "C" {

VEL_API void VEL_CALL velFreeValue(VelArg* value) {
#if defined(_WIN32)
  if (value) VariantClear(value);
#else
  if (value) vel::abi::freeVel(*value);
#endif
}

VEL_API int32_t VEL_CALL velEntryCount(void) { return kRowCount; }

VEL_API const char* VEL_CALL velEntryName(int32_t index) {
  // Valid indexes run from 0 to kRowCount - 1; others give NULL instead of reading past the table.
  return index >= 0 && index < kRowCount ? kRows[index].name : nullptr;
}

VEL_API const char* VEL_CALL velEntrySymbol(int32_t index) {
  return index >= 0 && index < kRowCount ? kRows[index].symbol : nullptr;
}

VEL_API int32_t VEL_CALL velEntryKind(int32_t index) {
  // -1 marks a bad index because 0 is already the procedure kind.
  return index >= 0 && index < kRowCount ? kRows[index].kind : -1;
}

VEL_API VelEntry VEL_CALL velFindEntry(const char* name) {
  if (!name) return nullptr;
  const std::string_view wanted(name);
  for (const Row& r : kRows)
    if (wanted == r.name) return r.fn;
  if (wanted == kParametersEntry) return &describeEntry;
  return nullptr;
}

}  // extern "C"
