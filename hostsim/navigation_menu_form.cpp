// The workbook's navigation menu (createUserObject type 5). Its buttons are
// entries of the workbook interface; the stand-in only carries the life
// cycle, so that the library forgets the menu when it closes.
#include <memory>

#include "hostsim/session.h"
#include "hostsim/workbook_dialogs.h"

namespace vel::hostsim {

std::shared_ptr<ScriptedForm> makeNavigationMenuForm(Session& session) {
  auto form = std::make_shared<ScriptedForm>(5, "NavigationMenu");
  std::weak_ptr<ScriptedForm> self = form;
  form->onTerminate = [&session, self](ScriptedForm&) {
    if (auto f = self.lock()) session.call("onNavigationMenuTerminate", {Value::object(f)});
  };
  return form;
}

}  // namespace vel::hostsim
