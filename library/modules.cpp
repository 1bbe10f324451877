#include "library/modules.h"

#include "gear/gear_formulas.h"
#include "hob/hob_entries.h"
#include "nc/nc_state.h"
#include "records/records_state.h"
#include "singlecutter/rough_pass_dialog.h"
#include "singlecutter/run_commands.h"
#include "singlecutter/single_cutter_state.h"
#include "singlecutter/tip_chamfer.h"
#include "workbook/chart_entries.h"
#include "workbook/date_picker_dialog.h"
#include "workbook/stock_allowance_dialog.h"
#include "workbook/workbook_events.h"

namespace vel::library {

namespace {

std::vector<ModuleDescriptor> libraryModules() {
  // The gear formula library, ToothThickness, the plane geometry functions
  // and HobProfile keep no module state besides their constants; the gear
  // module, first in the order, sets those.
  return {
      {"gear", &vel::gear::initModuleConstants, nullptr, nullptr},
      {"hob", nullptr, nullptr, nullptr},
      {"hobGenerationRun", nullptr, nullptr, &vel::hob::resetHobGenerationState},
      vel::hob::hobProfileSheetModule(),
      vel::hob::standardProfileDialogModule(),
      vel::singlecutter::singleCutterModule(),
      vel::singlecutter::runCommandsModule(),
      vel::singlecutter::roughPassDialogModule(),
      vel::singlecutter::tipChamferModule(),
      vel::nc::ncModule(),
      vel::records::recordsModule(),
      vel::workbook::stockAllowanceDialogModule(),
      vel::workbook::datePickerModule(),
      vel::workbook::resultColumnTogglesModule(),
      vel::workbook::chartRangeDialogModule(),
      // The thickness labels and the take-over commands keep everything in cells.
      {"thicknessInputs", nullptr, nullptr, nullptr},
  };
}

}  // namespace

const abi::LibraryParts& libraryParts() {
  static constexpr abi::LibraryParts parts{&libraryModules, &vel::workbook::beforeCloseCancels};
  return parts;
}

}  // namespace vel::library
