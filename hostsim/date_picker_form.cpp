// The date picker of the workbook (createUserObject type 4): the year and
// month lists, the 37 day labels and the two month buttons, each event
// raising the library's handler with the dialog as the argument.
#include <memory>
#include <string>

#include "hostsim/session.h"
#include "hostsim/workbook_dialogs.h"

namespace vel::hostsim {

namespace {
// The host's button-face colour, the dialogs' own background.
constexpr int32_t kButtonFace = static_cast<int32_t>(0x8000000F);
}  // namespace

std::shared_ptr<ScriptedForm> makeDatePickerForm(Session& session) {
  auto form = std::make_shared<ScriptedForm>(4, "DatePickerDialog");
  form->setCaption("カレンダー");
  form->setBackColor(kButtonFace);
  std::weak_ptr<ScriptedForm> self = form;
  auto raise = [&session, self](std::string entryName) {
    return [&session, self, entryName](auto&...) {
      if (auto f = self.lock()) session.call(entryName, {Value::object(f)});
    };
  };

  form->addControl("ComboBox1", ControlKind::ComboBox).onChange = raise("onDatePickerYearChange");
  form->addControl("ComboBox2", ControlKind::ComboBox).onChange = raise("onDatePickerMonthChange");
  for (int n = 1; n <= 37; ++n) {
    auto& label = form->addControl("Label" + std::to_string(n), ControlKind::Label);
    label.setBackColor(kButtonFace);
    label.onClick = raise("onDayLabel" + std::to_string(n) + "Click");
  }
  form->addControl("CommandButton_previous", ControlKind::CommandButton).onClick =
      raise("showPreviousDatePickerMonth");
  form->addControl("CommandButton_next", ControlKind::CommandButton).onClick =
      raise("showNextDatePickerMonth");

  form->onInitialize = raise("onDatePickerDialogInitialize");
  form->onTerminate = raise("onDatePickerDialogTerminate");
  return form;
}

}  // namespace vel::hostsim
