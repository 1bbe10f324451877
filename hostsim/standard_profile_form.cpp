// The standard hob profile dialog of the workbook (createUserObject type 3):
// its controls by their form names, whose events the forms' event table
// wires to the library's handlers.
#include <memory>

#include "hostsim/form_events.h"
#include "hostsim/workbook_dialogs.h"

namespace vel::hostsim {

std::shared_ptr<ScriptedForm> makeStandardProfileForm(Session& session) {
  auto form = std::make_shared<ScriptedForm>(3, "StandardProfileDialog");
  form->setCaption("規格ホブ歯形の入力");
  form->addControl("ComboBox1", ControlKind::ComboBox);
  form->addControl("ComboBox2", ControlKind::ComboBox);
  form->addControl("CheckBox1", ControlKind::CheckBox);
  form->addControl("CheckBox2", ControlKind::CheckBox);
  for (const char* label :
       {"Label_mn", "Label_alpha", "Label_hk", "Label_s", "Label_h", "Label_r", "Label_chamfer", "Label_hd",
        "Label_alphad", "Label_prochu", "Label_p_h", "Label_p_theta", "Label_p_c"})
    form->addControl(label, ControlKind::Label);
  form->addControl("CommandButton_apply", ControlKind::CommandButton);
  wireFormEvents(session, form);
  return form;
}

}  // namespace vel::hostsim
