// The workbook's sheets and document types, as the entries that bind the
// host's document objects see them.
#pragma once

#include "host/model/workbook_sheets.h"

namespace vel::abi {

using model::kWorkbookDocumentType;
using model::kWorkbookSheets;
using model::WorkbookSheet;

}  // namespace vel::abi
