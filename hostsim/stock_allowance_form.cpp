// The stock allowance dialog of the workbook (createUserObject type 2,
// modal): the allowance and the value-at-cutting boxes, the two option
// buttons, the captions and the apply button, whose events the forms' event
// table wires to the library's handlers.
#include <memory>

#include "hostsim/form_events.h"
#include "hostsim/workbook_dialogs.h"

namespace vel::hostsim {

std::shared_ptr<ScriptedForm> makeStockAllowanceForm(Session& session) {
  auto form = std::make_shared<ScriptedForm>(2, "StockAllowanceDialog");
  form->setCaption("歯切時歯厚寸法の入力（取り代設定）");
  // As designed: the normal allowance is chosen when the dialog opens.
  form->addControl("OptionButton1", ControlKind::OptionButton).preset(Value::boolean(true));
  form->get("OptionButton1").setCaption("歯直角方向の取り代");
  form->addControl("OptionButton2", ControlKind::OptionButton).setCaption("軸直角方向の取り代");
  form->addControl("TextBox1", ControlKind::TextBox);
  form->addControl("TextBox2", ControlKind::TextBox);
  // The designed captions, which a kind of its own replaces.
  form->addControl("Label2", ControlKind::Label).setCaption("歯厚(歯切時) ： ");
  form->addControl("Label3", ControlKind::Label).setCaption("歯厚(完成)   ： ");
  // A label the designer left without a caption shows its name, as a new
  // label of the host's forms does; Initialize sets these three.
  for (const char* label : {"Label6", "Label7", "Label8"})
    form->addControl(label, ControlKind::Label).setCaption(label);
  form->addControl("CommandButton_apply", ControlKind::CommandButton);
  wireFormEvents(session, form);
  return form;
}

}  // namespace vel::hostsim
