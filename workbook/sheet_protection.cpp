#include "workbook/sheet_protection.h"

#include <utility>

namespace vel::workbook {

model::ProtectOptions protectionOptionsOf(model::Worksheet& sheet) {
  return sheet.isProtected() ? sheet.protectOptions() : model::ProtectOptions{};
}

void protectKeepingOptions(model::Worksheet& sheet) { sheet.protect(protectionOptionsOf(sheet)); }

TakenProtection takeProtection(std::shared_ptr<model::Worksheet> sheet) {
  const model::ProtectOptions options = protectionOptionsOf(*sheet);
  return {std::move(sheet), options};
}

void protectAgain(model::Worksheet& sheet, const TakenProtection& taken) {
  if (model::sameObject(&sheet, taken.sheet.get()))
    sheet.protect(taken.options);
  else
    protectKeepingOptions(sheet);
}

}  // namespace vel::workbook
