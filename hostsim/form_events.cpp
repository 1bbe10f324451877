#include "hostsim/form_events.h"

#include <functional>

#include "hostsim/forms.h"
#include "hostsim/session.h"

namespace vel::hostsim {

namespace {

// The control text is the key given to ScriptedForm::get, so it must be the name the control was
// added under; an empty one marks an event of the form itself. Wiring assigns a callback rather
// than adding one, so a second row with the same form, control and event would replace the first.
// Only RoughPassPlacementDialog has a QueryClose row and takes the longer closing path in
// wireFormEvents.
constexpr FormEventRow kFormEvents[] = {
    // The rough pass placement dialog (type 0): its OK button.
    {"RoughPassPlacementDialog", "", FormEvent::Initialize, "onRoughPassPlacementDialogInitialize"},
    {"RoughPassPlacementDialog", "CommandButton1", FormEvent::Click, "onRoughPassPlacementOkClick"},
    {"RoughPassPlacementDialog", "", FormEvent::QueryClose, "onRoughPassPlacementDialogQueryClose"},
    {"RoughPassPlacementDialog", "", FormEvent::Terminate, "onRoughPassPlacementDialogTerminate"},
    // The chart range dialog (type 1): move up, down, left, right, zoom in, out.
    {"ChartRangeDialog", "", FormEvent::Initialize, "onChartRangeDialogInitialize"},
    {"ChartRangeDialog", "CommandButton1", FormEvent::Click, "onMoveUpClick"},
    {"ChartRangeDialog", "CommandButton2", FormEvent::Click, "onMoveDownClick"},
    {"ChartRangeDialog", "CommandButton3", FormEvent::Click, "onMoveLeftClick"},
    {"ChartRangeDialog", "CommandButton4", FormEvent::Click, "onMoveRightClick"},
    {"ChartRangeDialog", "CommandButton5", FormEvent::Click, "onZoomInClick"},
    {"ChartRangeDialog", "CommandButton6", FormEvent::Click, "onZoomOutClick"},
    {"ChartRangeDialog", "", FormEvent::Terminate, "onChartRangeDialogTerminate"},
    // The stock allowance dialog (type 2): the allowance and the value at cutting.
    {"StockAllowanceDialog", "", FormEvent::Initialize, "onStockAllowanceDialogInitialize"},
    {"StockAllowanceDialog", "TextBox1", FormEvent::Change, "onAllowanceChange"},
    {"StockAllowanceDialog", "TextBox2", FormEvent::Change, "onValueAtCuttingChange"},
    {"StockAllowanceDialog", "CommandButton_apply", FormEvent::Click, "applyValueAtCutting"},
    {"StockAllowanceDialog", "", FormEvent::Terminate, "onStockAllowanceDialogTerminate"},
    // The standard hob profile dialog (type 3): the profile lists, the chamfer and
    // protuberance switches.
    {"StandardProfileDialog", "", FormEvent::Initialize, "onStandardProfileDialogInitialize"},
    {"StandardProfileDialog", "ComboBox1", FormEvent::Change, "onProfileCategoryChange"},
    {"StandardProfileDialog", "ComboBox2", FormEvent::Change, "onProfileKindChange"},
    {"StandardProfileDialog", "CheckBox1", FormEvent::Change, "onChamferToggle"},
    {"StandardProfileDialog", "CheckBox2", FormEvent::Change, "onProtuberanceToggle"},
    {"StandardProfileDialog", "CommandButton_apply", FormEvent::Click, "applyStandardProfileToSheet"},
    {"StandardProfileDialog", "", FormEvent::Terminate, "onStandardProfileDialogTerminate"},
    // The date picker (type 4): the year and month lists, the 37 day labels, the
    // month buttons.
    {"DatePickerDialog", "", FormEvent::Initialize, "onDatePickerDialogInitialize"},
    {"DatePickerDialog", "ComboBox1", FormEvent::Change, "onDatePickerYearChange"},
    {"DatePickerDialog", "ComboBox2", FormEvent::Change, "onDatePickerMonthChange"},
    {"DatePickerDialog", "Label1", FormEvent::Click, "onDayLabel1Click"},
    {"DatePickerDialog", "Label2", FormEvent::Click, "onDayLabel2Click"},
    {"DatePickerDialog", "Label3", FormEvent::Click, "onDayLabel3Click"},
    {"DatePickerDialog", "Label4", FormEvent::Click, "onDayLabel4Click"},
    {"DatePickerDialog", "Label5", FormEvent::Click, "onDayLabel5Click"},
    {"DatePickerDialog", "Label6", FormEvent::Click, "onDayLabel6Click"},
    {"DatePickerDialog", "Label7", FormEvent::Click, "onDayLabel7Click"},
    {"DatePickerDialog", "Label8", FormEvent::Click, "onDayLabel8Click"},
    {"DatePickerDialog", "Label9", FormEvent::Click, "onDayLabel9Click"},
    {"DatePickerDialog", "Label10", FormEvent::Click, "onDayLabel10Click"},
    {"DatePickerDialog", "Label11", FormEvent::Click, "onDayLabel11Click"},
    {"DatePickerDialog", "Label12", FormEvent::Click, "onDayLabel12Click"},
    {"DatePickerDialog", "Label13", FormEvent::Click, "onDayLabel13Click"},
    {"DatePickerDialog", "Label14", FormEvent::Click, "onDayLabel14Click"},
    {"DatePickerDialog", "Label15", FormEvent::Click, "onDayLabel15Click"},
    {"DatePickerDialog", "Label16", FormEvent::Click, "onDayLabel16Click"},
    {"DatePickerDialog", "Label17", FormEvent::Click, "onDayLabel17Click"},
    {"DatePickerDialog", "Label18", FormEvent::Click, "onDayLabel18Click"},
    {"DatePickerDialog", "Label19", FormEvent::Click, "onDayLabel19Click"},
    {"DatePickerDialog", "Label20", FormEvent::Click, "onDayLabel20Click"},
    {"DatePickerDialog", "Label21", FormEvent::Click, "onDayLabel21Click"},
    {"DatePickerDialog", "Label22", FormEvent::Click, "onDayLabel22Click"},
    {"DatePickerDialog", "Label23", FormEvent::Click, "onDayLabel23Click"},
    {"DatePickerDialog", "Label24", FormEvent::Click, "onDayLabel24Click"},
    {"DatePickerDialog", "Label25", FormEvent::Click, "onDayLabel25Click"},
    {"DatePickerDialog", "Label26", FormEvent::Click, "onDayLabel26Click"},
    {"DatePickerDialog", "Label27", FormEvent::Click, "onDayLabel27Click"},
    {"DatePickerDialog", "Label28", FormEvent::Click, "onDayLabel28Click"},
    {"DatePickerDialog", "Label29", FormEvent::Click, "onDayLabel29Click"},
    {"DatePickerDialog", "Label30", FormEvent::Click, "onDayLabel30Click"},
    {"DatePickerDialog", "Label31", FormEvent::Click, "onDayLabel31Click"},
    {"DatePickerDialog", "Label32", FormEvent::Click, "onDayLabel32Click"},
    {"DatePickerDialog", "Label33", FormEvent::Click, "onDayLabel33Click"},
    {"DatePickerDialog", "Label34", FormEvent::Click, "onDayLabel34Click"},
    {"DatePickerDialog", "Label35", FormEvent::Click, "onDayLabel35Click"},
    {"DatePickerDialog", "Label36", FormEvent::Click, "onDayLabel36Click"},
    {"DatePickerDialog", "Label37", FormEvent::Click, "onDayLabel37Click"},
    {"DatePickerDialog", "CommandButton_previous", FormEvent::Click, "showPreviousDatePickerMonth"},
    {"DatePickerDialog", "CommandButton_next", FormEvent::Click, "showNextDatePickerMonth"},
    {"DatePickerDialog", "", FormEvent::Terminate, "onDatePickerDialogTerminate"},
    // The navigation menu (type 5): the buttons in the order of the menu.
    {"NavigationMenu", "", FormEvent::Initialize, "onNavigationMenuInitialize"},
    {"NavigationMenu", "CommandButton1", FormEvent::Click, "openHobGenerationSheet"},
    {"NavigationMenu", "CommandButton2", FormEvent::Click, "openSingleCutterDiagramSheet"},
    {"NavigationMenu", "CommandButton3", FormEvent::Click, "openNcOutputSheet"},
    {"NavigationMenu", "CommandButton4", FormEvent::Click, "openMachiningCoordinatesSheet"},
    {"NavigationMenu", "CommandButton5", FormEvent::Click, "openMachiningTimeSheet"},
    {"NavigationMenu", "CommandButton6", FormEvent::Click, "showAllSheets"},
    {"NavigationMenu", "CommandButton7", FormEvent::Click, "openToolListSheet"},
    {"NavigationMenu", "CommandButton8", FormEvent::Click, "openChangeHistorySheet"},
    {"NavigationMenu", "CommandButton9", FormEvent::Click, "openCuttingConditionsSheet"},
    {"NavigationMenu", "CommandButton10", FormEvent::Click, "openSettingsSheet"},
    {"NavigationMenu", "CommandButton11", FormEvent::Click, "openToothThicknessSheet"},
    {"NavigationMenu", "CommandButton12", FormEvent::Click, "openShiftDesignSheet"},
    {"NavigationMenu", "CommandButton13", FormEvent::Click, "openHobProfileSheet"},
    {"NavigationMenu", "", FormEvent::Terminate, "onNavigationMenuTerminate"},
};

}  // namespace

// The span views a constant array with static storage, so callers may keep it and the row pointers
// for the whole run.
std::span<const FormEventRow> formEvents() { return kFormEvents; }

// The switch has no default, so a compiler that checks enum switches can point out an event added
// without a name here.
const char* formEventName(FormEvent event) {
  switch (event) {
    case FormEvent::Initialize:
      return "Initialize";
    case FormEvent::QueryClose:
      return "QueryClose";
    case FormEvent::Terminate:
      return "Terminate";
    case FormEvent::Click:
      return "Click";
    case FormEvent::Change:
      return "Change";
  }
  // Reached only by a value outside the enumerators; the empty text keeps the result usable as a C
  // string.
  return "";
}

// An empty control is recognised by its first character being the terminator, so the pointer must
// not be null. The row ("ChartRangeDialog", "", Terminate) gives "UserForm_Terminate", and its
// CommandButton5 row gives "CommandButton5_Click".
std::string eventProcedureName(const FormEventRow& row) {
  return std::string(*row.control ? row.control : "UserForm") + "_" + formEventName(row.event);
}

void wireFormEvents(Session& session, const std::shared_ptr<ScriptedForm>& form) {
  std::weak_ptr<ScriptedForm> self = form;
  auto raise = [&session, self](std::string entryName) {
    return [&session, self, entryName](auto&...) {
      if (auto f = self.lock()) session.call(entryName, {Value::object(session.handedOut(asArgument(f)))});
    };
  };
  std::function<void(ScriptedForm&)> terminate;
  std::string queryCloseEntry;
  for (const auto& row : kFormEvents) {
    if (form->name() != row.form) continue;
    switch (row.event) {
      case FormEvent::Initialize:
        form->onInitialize = raise(row.entry);
        break;
      case FormEvent::QueryClose:
        queryCloseEntry = row.entry;
        break;
      case FormEvent::Terminate:
        terminate = raise(row.entry);
        break;
      case FormEvent::Click:
        form->get(row.control).onClick = raise(row.entry);
        break;
      case FormEvent::Change:
        form->get(row.control).onChange = raise(row.entry);
        break;
    }
  }
  if (queryCloseEntry.empty()) {
    form->onTerminate = terminate;
    return;
  }
  auto queried = std::make_shared<bool>(false);
  auto queryClose = [&session, self, queried, queryCloseEntry](int closeMode) {
    if (*queried) return;
    *queried = true;
    if (auto f = self.lock())
      session.call(queryCloseEntry, {Value::object(session.handedOut(asArgument(f))), Value::integer(0),
                                     Value::integer(static_cast<int16_t>(closeMode))});
  };
  form->onCloseBox = [queryClose](ScriptedForm& f) {
    queryClose(0);
    f.unload();
  };
  form->onTerminate = [queryClose, terminate](ScriptedForm& f) {
    queryClose(1);
    if (terminate) terminate(f);
  };
}

}  // namespace vel::hostsim
