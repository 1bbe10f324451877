// Protecting a sheet again without losing how it was protected: a sheet can
// carry protection options (the database sheet allows filtering, sorting and
// column and row formats), and a plain protect would take them away.
#pragma once

#include <memory>

#include "host/model/model.h"

namespace vel::workbook {

// The options the sheet is protected with now; none when it is unprotected.
// Read before an unprotect, to be handed to the protect after it.
model::ProtectOptions protectionOptionsOf(model::Worksheet& sheet);

// Protects the sheet (without a password), keeping the options it is
// protected with; an unprotected sheet gets the plain protection.
void protectKeepingOptions(model::Worksheet& sheet);

// A sheet's protection options, taken before a command unprotects it.
struct TakenProtection {
  std::shared_ptr<model::Worksheet> sheet;
  model::ProtectOptions options;
};
TakenProtection takeProtection(std::shared_ptr<model::Worksheet> sheet);

// Protects `sheet` with the options taken when it is the sheet they were
// taken from (by host identity), else with the options it has now.
void protectAgain(model::Worksheet& sheet, const TakenProtection& taken);

}  // namespace vel::workbook
