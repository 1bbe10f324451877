#include "host/abi/modules.h"

#include "hob/hob_entries.h"
#include "nc/nc_state.h"
#include "records/records_state.h"
#include "singlecutter/rough_pass_dialog.h"
#include "singlecutter/run_commands.h"
#include "singlecutter/single_cutter_state.h"
#include "singlecutter/tip_chamfer.h"
#include "workbook/workbook_events.h"

namespace vel::abi {

namespace {

// A stopped run forgets the module state, but not the default instance of a
// modeless dialog that is still shown: the user goes on working with it, and
// opening it again must bring up that dialog, not a second one beside it.
// The dialog's Terminate forgets the instance when it closes. `keep` runs
// before the module's reset and answers what to put back after it (nothing
// when the dialog is not shown).
ModuleDescriptor keepingShownDialog(ModuleDescriptor module, std::function<std::function<void()>()> keep) {
  module.resetState = [reset = module.resetState, keep] {
    auto putBack = keep();
    if (reset) reset();
    if (putBack) putBack();
  };
  return module;
}

std::function<void()> keepShownNavigationMenu() {
  auto menu = singlecutter::runCommandState().navigationMenu;
  if (!menu || !isShown(*menu)) return nullptr;
  return [menu] { singlecutter::runCommandState().navigationMenu = menu; };
}

std::function<void()> keepShownRoughPassDialog() {
  auto dialog = singlecutter::roughPassDialogState().defaultInstance;
  if (!dialog || !isShown(dialog->form())) return nullptr;
  return [dialog] {
    auto& state = singlecutter::roughPassDialogState();
    state.defaultInstance = dialog;
    // Its later events and its Terminate find it through its form.
    state.instances[&dialog->form()] = dialog;
  };
}

}  // namespace

std::vector<ModuleDescriptor> libraryModules() {
  // The gear formula library, ToothThickness, the plane geometry functions
  // and HobProfile keep no module state besides their constants.
  return {
      {"gear", nullptr, nullptr, nullptr},
      {"hob", nullptr, nullptr, nullptr},
      {"hobGenerationRun", nullptr, nullptr, &vel::hob::resetHobGenerationState},
      vel::hob::hobProfileSheetModule(),
      vel::hob::standardProfileDialogModule(),
      vel::singlecutter::singleCutterModule(),
      keepingShownDialog(vel::singlecutter::runCommandsModule(), &keepShownNavigationMenu),
      keepingShownDialog(vel::singlecutter::roughPassDialogModule(), &keepShownRoughPassDialog),
      vel::singlecutter::tipChamferModule(),
      vel::nc::ncModule(),
      vel::records::recordsModule(),
  };
}

std::function<bool()>& beforeCloseHook() {
  static std::function<bool()> hook = &vel::workbook::beforeCloseCancels;
  return hook;
}

}  // namespace vel::abi
