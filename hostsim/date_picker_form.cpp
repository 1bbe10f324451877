// The date picker of the workbook (createUserObject type 4): the year and
// month lists, the 37 day labels and the two month buttons, whose events the
// forms' event table wires to the library's handlers.
#include <memory>
#include <string>

#include "hostsim/form_events.h"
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
  form->addControl("ComboBox1", ControlKind::ComboBox);
  form->addControl("ComboBox2", ControlKind::ComboBox);
  for (int n = 1; n <= 37; ++n)
    form->addControl("Label" + std::to_string(n), ControlKind::Label).setBackColor(kButtonFace);
  form->addControl("CommandButton_previous", ControlKind::CommandButton);
  form->addControl("CommandButton_next", ControlKind::CommandButton);
  wireFormEvents(session, form);
  return form;
}

}  // namespace vel::hostsim
