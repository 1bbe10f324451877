// The chart range dialog of the workbook (createUserObject type 1): the
// chart reference box, the move and zoom step lists and the six buttons,
// whose events the forms' event table wires to the library's handlers.
#include <memory>
#include <string>

#include "hostsim/form_events.h"
#include "hostsim/workbook_dialogs.h"

namespace vel::hostsim {

std::shared_ptr<ScriptedForm> makeChartRangeForm(Session& session) {
  auto form = std::make_shared<ScriptedForm>(1, "ChartRangeDialog");
  form->setCaption("グラフ表示範囲の調整");
  form->addControl("TextBox1", ControlKind::TextBox);
  form->addControl("ComboBox1", ControlKind::ComboBox);  // move step
  form->addControl("ComboBox2", ControlKind::ComboBox);  // zoom step
  // Move up, down, left, right, zoom in, out.
  for (int i = 1; i <= 6; ++i)
    form->addControl("CommandButton" + std::to_string(i), ControlKind::CommandButton);
  wireFormEvents(session, form);
  return form;
}

}  // namespace vel::hostsim
