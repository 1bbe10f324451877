// The standard hob profile dialog of the workbook (createUserObject type 3):
// its controls by their form names, each event raising the library's
// handler with the dialog as the argument.
#include <memory>
#include <string>

#include "hostsim/session.h"
#include "hostsim/workbook_dialogs.h"

namespace vel::hostsim {

std::shared_ptr<ScriptedForm> makeStandardProfileForm(Session& session) {
  auto form = std::make_shared<ScriptedForm>(3, "StandardProfileDialog");
  form->setCaption("規格ホブ歯形の入力");
  std::weak_ptr<ScriptedForm> self = form;
  auto raise = [&session, self](const char* entryName) {
    return [&session, self, entryName](auto&...) {
      if (auto f = self.lock()) session.call(entryName, {Value::object(f)});
    };
  };

  form->addControl("ComboBox1", ControlKind::ComboBox).onChange = raise("onProfileCategoryChange");
  form->addControl("ComboBox2", ControlKind::ComboBox).onChange = raise("onProfileKindChange");
  form->addControl("CheckBox1", ControlKind::CheckBox).onChange = raise("onChamferToggle");
  form->addControl("CheckBox2", ControlKind::CheckBox).onChange = raise("onProtuberanceToggle");
  for (const char* label : {"Label_mn", "Label_alpha", "Label_hk", "Label_s", "Label_h", "Label_r", "Label_chamfer",
                            "Label_hd", "Label_alphad", "Label_prochu", "Label_p_h", "Label_p_theta", "Label_p_c"})
    form->addControl(label, ControlKind::Label);
  form->addControl("CommandButton_apply", ControlKind::CommandButton).onClick = raise("applyStandardProfileToSheet");

  form->onInitialize = raise("onStandardProfileDialogInitialize");
  form->onTerminate = raise("onStandardProfileDialogTerminate");
  return form;
}

}  // namespace vel::hostsim
