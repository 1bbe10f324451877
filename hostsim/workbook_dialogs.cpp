/*
 * Maps dialog form names to their type numbers and back through one table, so both directions stay
 * in step.
 */
#include "hostsim/workbook_dialogs.h"

namespace vel::hostsim {

namespace {

// The position is the type, so "DatePickerDialog" at index 4 yields 4.
constexpr const char* kFormNames[] = {"RoughPassPlacementDialog", "ChartRangeDialog", "StockAllowanceDialog",
                                      "StandardProfileDialog",    "DatePickerDialog", "NavigationMenu"};

}  // namespace

std::span<const char* const> dialogFormNames() { return kFormNames; }

std::optional<int> dialogObjectType(const std::string& formName) {
  for (int type = 0; type < static_cast<int>(std::size(kFormNames)); ++type)
    if (formName == kFormNames[type]) return type;
  return std::nullopt;
}

}  // namespace vel::hostsim
