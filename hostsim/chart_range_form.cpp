// The chart range dialog of the workbook (createUserObject type 1): the
// chart reference box, the move and zoom step lists and the six buttons,
// each event raising the library's handler with the dialog as the argument.
#include <memory>
#include <string>

#include "hostsim/session.h"
#include "hostsim/workbook_dialogs.h"

namespace vel::hostsim {

std::shared_ptr<ScriptedForm> makeChartRangeForm(Session& session) {
  auto form = std::make_shared<ScriptedForm>(1, "ChartRangeDialog");
  form->setCaption("グラフ表示範囲の調整");
  std::weak_ptr<ScriptedForm> self = form;
  auto raise = [&session, self](const char* entryName) {
    return [&session, self, entryName](auto&...) {
      if (auto f = self.lock()) session.call(entryName, {Value::object(f)});
    };
  };

  form->addControl("TextBox1", ControlKind::TextBox);
  form->addControl("ComboBox1", ControlKind::ComboBox);  // move step
  form->addControl("ComboBox2", ControlKind::ComboBox);  // zoom step
  // Move up, down, left, right, zoom in, out.
  const char* handlers[] = {"onMoveUpClick",    "onMoveDownClick", "onMoveLeftClick",
                            "onMoveRightClick", "onZoomInClick",   "onZoomOutClick"};
  for (int i = 0; i < 6; ++i)
    form->addControl("CommandButton" + std::to_string(i + 1), ControlKind::CommandButton).onClick =
        raise(handlers[i]);

  form->onInitialize = raise("onChartRangeDialogInitialize");
  form->onTerminate = raise("onChartRangeDialogTerminate");
  return form;
}

}  // namespace vel::hostsim
