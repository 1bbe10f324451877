// The workbook's navigation menu (createUserObject type 5): one command
// button per menu command, each click raising the library's entry with the
// menu as the argument, and the life cycle, so that the library remembers
// the menu while it is open and forgets it when it closes.
#include <memory>
#include <string>

#include "hostsim/session.h"
#include "hostsim/workbook_dialogs.h"

namespace vel::hostsim {

namespace {

// The buttons in the order of the menu; CommandButton1 is the first.
constexpr const char* kButtonEntries[] = {
    "openHobGenerationSheet",     "openSingleCutterDiagramSheet",
    "openNcOutputSheet",          "openMachiningCoordinatesSheet",
    "openMachiningTimeSheet",     "showAllSheets",
    "openToolListSheet",          "openChangeHistorySheet",
    "openCuttingConditionsSheet", "openSettingsSheet",
    "openToothThicknessSheet",    "openShiftDesignSheet",
    "openHobProfileSheet",
};

}  // namespace

std::shared_ptr<ScriptedForm> makeNavigationMenuForm(Session& session) {
  auto form = std::make_shared<ScriptedForm>(5, "NavigationMenu");
  form->setCaption("VELメニュー");
  std::weak_ptr<ScriptedForm> self = form;
  auto raise = [&session, self](const char* entryName) {
    return [&session, self, entryName](auto&...) {
      if (auto f = self.lock()) session.call(entryName, {Value::object(f)});
    };
  };
  int number = 1;
  for (const char* entry : kButtonEntries)
    form->addControl("CommandButton" + std::to_string(number++), ControlKind::CommandButton).onClick =
        raise(entry);
  form->onInitialize = raise("onNavigationMenuInitialize");
  form->onTerminate = raise("onNavigationMenuTerminate");
  return form;
}

}  // namespace vel::hostsim
