#include "hostsim/workbook_dialogs.h"

namespace vel::hostsim {

std::optional<int> dialogObjectType(const std::string& formName) {
  static const char* const names[] = {"RoughPassPlacementDialog", "ChartRangeDialog", "StockAllowanceDialog",
                                      "StandardProfileDialog",    "DatePickerDialog", "NavigationMenu"};
  for (int type = 0; type < static_cast<int>(std::size(names)); ++type)
    if (formName == names[type]) return type;
  return std::nullopt;
}

}  // namespace vel::hostsim
