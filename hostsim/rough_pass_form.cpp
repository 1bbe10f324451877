// The rough pass placement dialog of the workbook (createUserObject type 0):
// four text boxes, the layer-distribution combo box and the OK button, each
// event raising the library's handler with the dialog as the argument.
#include <memory>
#include <string>

#include "hostsim/session.h"
#include "hostsim/workbook_dialogs.h"

namespace vel::hostsim {

std::shared_ptr<ScriptedForm> makeRoughPassForm(Session& session) {
  auto form = std::make_shared<ScriptedForm>(0, "RoughPassPlacementDialog");
  form->setCaption("粗加工ツールパスの自動配置");
  std::weak_ptr<ScriptedForm> self = form;
  // QueryClose runs once before the dialog goes, however it is closed: by
  // its close box (CloseMode 0) or by an Unload from code (CloseMode 1).
  auto queried = std::make_shared<bool>(false);
  auto queryClose = [&session, self, queried](int closeMode) {
    if (*queried) return;
    *queried = true;
    if (auto f = self.lock())
      session.call("onRoughPassPlacementDialogQueryClose",
                   {Value::object(f), Value::integer(0), Value::integer(static_cast<int16_t>(closeMode))});
  };
  auto raise = [&session, self](const char* entryName) {
    return [&session, self, entryName](auto&...) {
      if (auto f = self.lock()) session.call(entryName, {Value::object(f)});
    };
  };

  for (const char* box : {"TextBox1", "TextBox2", "TextBox3", "TextBox4"})
    form->addControl(box, ControlKind::TextBox);
  form->addControl("ComboBox1", ControlKind::ComboBox);
  form->addControl("CommandButton1", ControlKind::CommandButton).onClick =
      raise("onRoughPassPlacementOkClick");

  form->onInitialize = raise("onRoughPassPlacementDialogInitialize");
  form->onCloseBox = [queryClose](ScriptedForm& f) {
    queryClose(0);
    f.unload();
  };
  auto terminate = raise("onRoughPassPlacementDialogTerminate");
  form->onTerminate = [queryClose, terminate](ScriptedForm& f) {
    queryClose(1);
    terminate(f);
  };
  return form;
}

}  // namespace vel::hostsim
