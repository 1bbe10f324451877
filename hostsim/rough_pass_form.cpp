// The rough pass placement dialog of the workbook (createUserObject type 0):
// four text boxes, the layer-distribution combo box and the OK button, whose
// events (and the dialog's QueryClose) the forms' event table wires to the
// library's handlers.
#include <memory>

#include "hostsim/form_events.h"
#include "hostsim/workbook_dialogs.h"

namespace vel::hostsim {

std::shared_ptr<ScriptedForm> makeRoughPassForm(Session& session) {
  auto form = std::make_shared<ScriptedForm>(0, "RoughPassPlacementDialog");
  form->setCaption("粗加工ツールパスの自動配置");
  for (const char* box : {"TextBox1", "TextBox2", "TextBox3", "TextBox4"})
    form->addControl(box, ControlKind::TextBox);
  form->addControl("ComboBox1", ControlKind::ComboBox);
  form->addControl("CommandButton1", ControlKind::CommandButton);
  wireFormEvents(session, form);
  return form;
}

}  // namespace vel::hostsim
