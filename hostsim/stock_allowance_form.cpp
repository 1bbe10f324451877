// The stock allowance dialog of the workbook (createUserObject type 2,
// modal): the allowance and the value-at-cutting boxes, the two option
// buttons, the captions and the apply button, each event raising the
// library's handler with the dialog as the argument.
#include <memory>
#include <string>

#include "hostsim/session.h"
#include "hostsim/workbook_dialogs.h"

namespace vel::hostsim {

std::shared_ptr<ScriptedForm> makeStockAllowanceForm(Session& session) {
  auto form = std::make_shared<ScriptedForm>(2, "StockAllowanceDialog");
  form->setCaption("歯切時歯厚寸法の入力（取り代設定）");
  std::weak_ptr<ScriptedForm> self = form;
  auto raise = [&session, self](const char* entryName) {
    return [&session, self, entryName](auto&...) {
      if (auto f = self.lock()) session.call(entryName, {Value::object(f)});
    };
  };

  // As designed: the normal allowance is chosen when the dialog opens.
  form->addControl("OptionButton1", ControlKind::OptionButton).preset(Value::boolean(true));
  form->get("OptionButton1").setCaption("歯直角方向の取り代");
  form->addControl("OptionButton2", ControlKind::OptionButton).setCaption("軸直角方向の取り代");
  form->addControl("TextBox1", ControlKind::TextBox).onChange = raise("onAllowanceChange");
  form->addControl("TextBox2", ControlKind::TextBox).onChange = raise("onValueAtCuttingChange");
  // The designed captions, which a kind of its own replaces.
  form->addControl("Label2", ControlKind::Label).setCaption("歯厚(歯切時) ： ");
  form->addControl("Label3", ControlKind::Label).setCaption("歯厚(完成)   ： ");
  for (const char* label : {"Label6", "Label7", "Label8"}) form->addControl(label, ControlKind::Label);
  form->addControl("CommandButton_apply", ControlKind::CommandButton).onClick = raise("applyValueAtCutting");

  form->onInitialize = raise("onStockAllowanceDialogInitialize");
  form->onTerminate = raise("onStockAllowanceDialogTerminate");
  return form;
}

}  // namespace vel::hostsim
