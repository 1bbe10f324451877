// The workbook's navigation menu (createUserObject type 5): one command
// button per menu command, CommandButton1 the first. The forms' event table
// wires each click to the library's entry with the menu as the argument, and
// the life cycle, so that the library remembers the menu while it is open
// and forgets it when it closes.
#include <memory>
#include <string>

#include "hostsim/form_events.h"
#include "hostsim/workbook_dialogs.h"

namespace vel::hostsim {

namespace {
constexpr int kMenuCommands = 13;
}  // namespace

std::shared_ptr<ScriptedForm> makeNavigationMenuForm(Session& session) {
  auto form = std::make_shared<ScriptedForm>(5, "NavigationMenu");
  form->setCaption("VELメニュー");
  for (int number = 1; number <= kMenuCommands; ++number)
    form->addControl("CommandButton" + std::to_string(number), ControlKind::CommandButton);
  wireFormEvents(session, form);
  return form;
}

}  // namespace vel::hostsim
