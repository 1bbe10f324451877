// The single-cutter run commands, the result clearing and the change handler
// of ｼﾝｸﾞﾙｶｯﾀｰ創成図. Rows and columns count from 1 as the sheets do.
#include "singlecutter/run_commands.h"

#include <iterator>
#include <string>
#include <vector>

#include "gear/gear_formulas.h"
#include "host/model/cell_blocks.h"
#include "host/model/sheet_cells.h"
#include "host/runtime/convert.h"
#include "singlecutter/rough_pass_dialog.h"
#include "singlecutter/single_cutter_inputs.h"
#include "singlecutter/single_cutter_run.h"

namespace vel::singlecutter {

// ---- module state -----------------------------------------------------------

RunCommandState& runCommandState() {
  return moduleState<RunCommandState>();
}

void resetRunCommandState() { runCommandState() = RunCommandState{}; }

namespace {

// A stopped run forgets the module state, but not the navigation menu while
// it is shown: the user goes on working with it, and opening it again must
// bring up that menu, not a second one beside it. Its Terminate forgets it.
void resetAfterStoppedRun() {
  auto menu = runCommandState().navigationMenu;
  const bool shown = menu && isShown(*menu);
  resetRunCommandState();
  if (shown) runCommandState().navigationMenu = menu;
}

}  // namespace

ModuleDescriptor runCommandsModule() {
  return {"runCommands", nullptr, resetRunCommandState, resetAfterStoppedRun};
}

// ---- clearing ---------------------------------------------------------------

namespace {

// Which result sheet a routine writes besides the coordinate sheet.
enum class ResultSheet { Tooth, Rough };

struct ClearPlan {
  ResultSheet resultSheet;
  std::vector<const char*> resultRanges;      // in clearing order
  std::vector<const char*> coordinateRanges;  // on ｼﾝｸﾞﾙｶｯﾀｰ加工座標
};

// A flank clear leaves the pass-angle column of the placed-outline block
// (F, AF, AS and S), which both flanks share.
const ClearPlan kFinishing1{ResultSheet::Tooth, {"B7:AA10000"}, {"B8:M100"}};
const ClearPlan kFinishing2{ResultSheet::Tooth, {"AB7:AN10000"}, {"N8:S100"}};
const ClearPlan kFinishing3{ResultSheet::Tooth, {"AO7:BA10000"}, {"T8:Y100"}};
const ClearPlan kSetup1Flank1{
    ResultSheet::Tooth, {"K7:L10000", "G7:H10000", "X7:Y10000", "T7:U10000"}, {"B8:D100", "H8:J100"}};
const ClearPlan kSetup1Flank2{
    ResultSheet::Tooth, {"M7:N10000", "I7:J10000", "Z7:AA10000", "V7:W10000"}, {"E8:G100", "K8:M100"}};
const ClearPlan kSetup2Flank1{ResultSheet::Tooth, {"AK7:AL10000", "AG7:AH10000"}, {"N8:P100"}};
const ClearPlan kSetup2Flank2{ResultSheet::Tooth, {"AM7:AN10000", "AI7:AJ10000"}, {"Q8:S100"}};
const ClearPlan kSetup3Flank1{ResultSheet::Tooth, {"AX7:AY10000", "AT7:AU10000"}, {"T8:V100"}};
const ClearPlan kSetup3Flank2{ResultSheet::Tooth, {"AZ7:BA10000", "AV7:AW10000"}, {"W8:Y100"}};
const ClearPlan kRough1{ResultSheet::Rough, {"B4:G10000"}, {"AA8:AC100"}};
const ClearPlan kRough2{ResultSheet::Rough, {"H4:M10000"}, {"AD8:AF100"}};

std::shared_ptr<model::Worksheet> resultSheet(ResultSheet which) {
  return documentSheet(which == ResultSheet::Tooth ? kToothChartSheet : kRoughChartSheet);
}

// Empties each range, and whatever a longer earlier run left below it in the
// same columns. The result and coordinate sheets have no change handler, so
// one look at the used range bounds every tail.
void clearRanges(model::Worksheet& sheet, const std::vector<const char*>& addresses) {
  const int rowsInUse = model::lastRowInUse(sheet);
  for (const char* a : addresses) {
    auto r = sheet.range(a);
    r->clearContents();
    const int bottom = r->row() + r->rowsCount() - 1;
    if (rowsInUse > bottom)
      model::clearBelow(sheet, bottom, r->column(), r->column() + r->columnsCount() - 1, rowsInUse);
  }
  sheet.protect();
}

void selectTopLeftOfActiveSheet(model::Application& app) { app.activeSheet()->range("A1")->select(); }

void runClearPlan(const ClearPlan& plan) {
  auto& app = application();
  const bool screenUpdating = app.screenUpdating();
  app.setScreenUpdating(false);
  auto results = resultSheet(plan.resultSheet);
  auto coordinates = documentSheet(kCoordinateSheet);
  results->unprotect();
  coordinates->unprotect();
  clearRanges(*results, plan.resultRanges);
  clearRanges(*coordinates, plan.coordinateRanges);
  documentSheet(kSetupSheet)->select();
  selectTopLeftOfActiveSheet(app);
  app.setScreenUpdating(screenUpdating);
}

}  // namespace

void clearFinishingSetup1() { runClearPlan(kFinishing1); }
void clearFinishingSetup2() { runClearPlan(kFinishing2); }
void clearFinishingSetup3() { runClearPlan(kFinishing3); }
void clearSetup1Flank1() { runClearPlan(kSetup1Flank1); }
void clearSetup1Flank2() { runClearPlan(kSetup1Flank2); }
void clearSetup2Flank1() { runClearPlan(kSetup2Flank1); }
void clearSetup2Flank2() { runClearPlan(kSetup2Flank2); }
void clearSetup3Flank1() { runClearPlan(kSetup3Flank1); }
void clearSetup3Flank2() { runClearPlan(kSetup3Flank2); }
void clearRoughSetup1() { runClearPlan(kRough1); }
void clearRoughSetup2() { runClearPlan(kRough2); }

void clearAllSingleCutterResults() {
  auto& app = application();
  const bool screenUpdating = app.screenUpdating();
  app.setScreenUpdating(false);
  auto tooth = documentSheet(kToothChartSheet);
  auto rough = documentSheet(kRoughChartSheet);
  auto coordinates = documentSheet(kCoordinateSheet);
  tooth->unprotect();
  rough->unprotect();
  coordinates->unprotect();
  const std::pair<std::shared_ptr<model::Worksheet>, const char*> blocks[] = {
      {tooth, "B7:BA10000"}, {rough, "B4:AN10000"}, {coordinates, "B8:AF100"}};
  for (const auto& [sheet, address] : blocks) {
    sheet->unprotect();
    clearRanges(*sheet, {address});
  }
  selectTopLeftOfActiveSheet(app);
  app.setScreenUpdating(screenUpdating);
}

// ---- run commands -----------------------------------------------------------

namespace {

struct RunCommand {
  result_layout::SetupTriple columns;
  void (*clear)();
  int lastCheckedRow;  // rough set-ups: rows 13..this of the X column must hold something; 0: no check
};

void runSetup(const RunCommand& command) {
  auto& state = runCommandState();
  state.setupColumn = command.columns.col;
  state.resultColumn = command.columns.resCol;
  state.coordinateColumn = command.columns.coordCol;
  if (command.lastCheckedRow != 0) {
    auto setup = documentSheet(kSetupSheet);
    auto xColumn = setup->range(*setup->cells(root_offset_table::kFirstRow, state.setupColumn),
                                *setup->cells(command.lastCheckedRow, state.setupColumn));
    if (application().worksheetFunction().countA(*xColumn) == 0) {
      refuse("歯底オフセット座標を入力してください。", "計算を中止します。");
    }
  }
  command.clear();
  runSingleCutterCalculation(state.setupColumn, state.resultColumn, state.coordinateColumn,
                             gear::kOrientationAngle);
}

}  // namespace

void runFinishingSetup1() { runSetup({result_layout::kFinishing1, clearFinishingSetup1, 0}); }
void runFinishingSetup2() { runSetup({result_layout::kFinishing2, clearFinishingSetup2, 0}); }
void runFinishingSetup3() { runSetup({result_layout::kFinishing3, clearFinishingSetup3, 0}); }
void runRoughSetup1() { runSetup({result_layout::kRough1, clearRoughSetup1, 33}); }
void runRoughSetup2() { runSetup({result_layout::kRough2, clearRoughSetup2, 80}); }

// ---- dialogs ----------------------------------------------------------------

void openNavigationMenu() {
  auto& state = runCommandState();
  if (!state.navigationMenu) {
    const auto& create = binding().services.createUserObject;
    if (!create) fail(ErrorNumber::HostCall, "the host offers no dialogs");
    auto menu = model::as<model::UserForm>(create(kNavigationMenuType), model::ObjectKind::UserForm);
    // The host raises Initialize while it makes the menu; a host that does
    // not still gets its default instance here.
    if (!state.navigationMenu) state.navigationMenu = menu;
  }
  std::shared_ptr<model::UserForm> menu = state.navigationMenu;
  menu->show(0);
}

void onNavigationMenuInitialize(const Value& form) {
  auto& state = runCommandState();
  if (!form.isObject()) fail(ErrorNumber::ObjectRequired, "the navigation menu is required");
  auto menu = model::as<model::UserForm>(form.rawObject(), model::ObjectKind::UserForm);
  if (!state.navigationMenu) state.navigationMenu = menu;
}

void onNavigationMenuTerminate(const Value& form) {
  auto& state = runCommandState();
  if (form.isObject() && state.navigationMenu &&
      model::sameObject(form.rawObject().get(), state.navigationMenu.get()))
    state.navigationMenu.reset();
}

void openRoughPassPlacementDialog() { showRoughPassPlacementDialog(); }

// ---- the change handler of ｼﾝｸﾞﾙｶｯﾀｰ創成図 ------------------------------------

std::shared_ptr<model::Range> rangeArgument(const Value& v) {
  if (!v.isObject()) fail(ErrorNumber::ObjectRequired, "a range is required");
  return model::as<model::Range>(v.rawObject(), model::ObjectKind::Range);
}

bool isIntersecting(model::Range& a, model::Range& b) { return application().intersect(a, b) != nullptr; }

ChangedCells::ChangedCells(model::Range& target) : target_(target), area_(model::singleArea(target.address())) {}

bool ChangedCells::meet(model::Worksheet& sheet, const char* address) {
  const auto cells = model::singleArea(address);
  if (cells && area_) return area_->meets(*cells);
  return isIntersecting(target_, *sheet.range(address));
}

namespace {

// The five order cells of row 4 (the set-up columns C, D, E, G and I).
constexpr int kOrderColumns[] = {setup_column::kFinishing1, setup_column::kFinishing2,
                                 setup_column::kFinishing3, setup_column::kRough1, setup_column::kRough2};
constexpr int kMaxOrderNumber = 5;

// The numbers 1 to 5 that no set-up holds, as the text of a list
// validation; one space when every number is taken.
std::string freeOrderNumbers(model::Worksheet& setup) {
  bool used[kMaxOrderNumber + 1] = {};
  // Row 4 from C to I in one read.
  const model::CellBlock orders(setup, setup_row::kProcessOrder, kOrderColumns[0], setup_row::kProcessOrder,
                                kOrderColumns[std::size(kOrderColumns) - 1]);
  for (int col : kOrderColumns) {
    const int16_t n = toInt16(orders.at(setup_row::kProcessOrder, col));
    if (n >= 1 && n <= kMaxOrderNumber) used[n] = true;
  }
  std::string list;
  for (int n = 1; n <= kMaxOrderNumber; ++n) {
    if (used[n]) continue;
    if (!list.empty()) list += ",";
    list += numberText(n);
  }
  return list.empty() ? " " : list;
}

void offerOrderNumbers(model::Worksheet& setup, const std::string& list) {
  // The selection ends on J4, as when each cell was selected to be given
  // its list in turn; the eight cells get one validation, which gives each
  // cell what its own would, in fifteen host calls instead of a hundred
  // and twenty.
  setup.cells(setup_row::kProcessOrder, 10)->select();
  auto v = setup.range(model::cells::single_cutter_diagram::kProcessOrderCells)->validation();
  v->remove();
  v->add(3, 1, 1, list);
  v->setIgnoreBlank(true);
  v->setInCellDropdown(true);
  v->setInputTitle("");
  v->setErrorTitle("");
  v->setInputMessage("");
  v->setErrorMessage("");
  v->setImeMode(0);
  v->setShowInput(true);
  v->setShowError(true);
}

}  // namespace

void onSingleCutterDiagramSheetChange(model::Range& target) {
  firedWhileEventsOn();
  auto& app = application();
  // The handler's own sheet: a modeless dialog may write here while another
  // sheet is the active one.
  auto setup = documentSheet(kSetupSheet);
  app.setEnableEvents(false);
  setup->unprotect();
  ChangedCells changed(target);
  if (changed.meet(*setup, model::cells::single_cutter_diagram::kProcessOrderCells))
    offerOrderNumbers(*setup, freeOrderNumbers(*setup));
  if (changed.meet(*setup, model::cells::single_cutter_diagram::kConvertGearSwitchCells)) {
    auto switches = setup->range(model::cells::single_cutter_diagram::kConvertGearSwitchCells);
    if (auto common = app.intersect(target, *switches)) {
      // The changed cell's value, not the active cell's: after Enter the
      // active cell has usually moved on.
      const std::string v = toText(common->cells(1, 1)->value());
      switches->setValue(Value::text(v));
    }
  }
  setup->protect();
  app.setEnableEvents(true);
}

}  // namespace vel::singlecutter
