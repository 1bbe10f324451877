#include "workbook/navigation.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "hob/chart_output.h"
#include "hob/hob_generation_run.h"
#include "hob/standard_profile_dialog.h"
#include "host/model/sheet_cells.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"
#include "singlecutter/run_commands.h"
#include "workbook/sheet_protection.h"

namespace vel::workbook {

namespace {

// A sheet by its name, or, where the workbook registered it, by its document
// object (the sheet may then be renamed).
struct SheetRef {
  const char* name;
  int documentType = 0;  // 0: by name
};

namespace sheet = model::sheet;

// By name, or by its document object.
constexpr SheetRef byName(const model::WorkbookSheet& s) { return {s.name}; }
constexpr SheetRef byObject(const model::WorkbookSheet& s) { return {s.name, s.documentType}; }

const SheetRef kHobGeneration = byName(sheet::kHobGeneration);
const SheetRef kSingleCutterDiagram = byName(sheet::kSingleCutterDiagram);
const SheetRef kMachiningCoordinates = byName(sheet::kMachiningCoordinates);
const SheetRef kNcOutput = byName(sheet::kNcOutput);
const SheetRef kDeviation = byName(sheet::kDeviations);
const SheetRef kEnlargedView = byName(sheet::kZoomCheck);
const SheetRef kHobGenerationObject = byObject(sheet::kHobGeneration);
const SheetRef kEnlargedViewObject = byObject(sheet::kZoomCheck);
const SheetRef kMachiningCoordinatesObject = byObject(sheet::kMachiningCoordinates);
const SheetRef kShiftDesignObject = byObject(sheet::kShiftDesign);
const SheetRef kToothThicknessObject = byObject(sheet::kToothThickness);

// The working sheets, in the order the menu's show-all makes them visible.
const std::vector<SheetRef> kWorkingSheets = {
    byName(sheet::kHobGeneration),
    byName(sheet::kSingleCutterDiagram),
    byName(sheet::kMachiningCoordinates),
    byName(sheet::kToolList),
    byName(sheet::kZoomCheck),
    byName(sheet::kMachiningTime),
    byName(sheet::kNcOutput),
    byName(sheet::kNcProgram),
    byName(sheet::kChangeHistory),
    byName(sheet::kCuttingSpeedCheck),
    byName(sheet::kToothThickness),
    byName(sheet::kShiftDesign),
    byName(sheet::kHobProfile),
    byName(sheet::kSettings),
};

// The result and helper sheets, hidden after the working sheets. The two
// program sheets are named with an ASCII space and ASCII parentheses, the
// result sheets with full-width ones.
const std::vector<SheetRef> kHelperSheets = {
    byName(sheet::kExtraCuttingLength), byName(sheet::kDeviations),        byName(sheet::kHobResults),
    byName(sheet::kToothChart),         byName(sheet::kRoughChart),        byName(sheet::kSubprogram),
    byName(sheet::kLeadProgramChanged), byName(sheet::kLeadProgramLatest), byName(sheet::kUtility),
    byName(sheet::kProfileCorrection),  byName(sheet::kProfileDrawing),
};

// Every sheet but the home sheet (the first working sheet), in hiding
// order: the other working sheets, then the helper sheets. The database
// sheet is in neither list.
std::vector<SheetRef> sheetsHiddenBehindHome() {
  std::vector<SheetRef> all(kWorkingSheets.begin() + 1, kWorkingSheets.end());
  all.insert(all.end(), kHelperSheets.begin(), kHelperSheets.end());
  return all;
}

// One trip to a sheet, in the order its steps run. What a trip leaves out
// it does not do.
struct SheetVisit {
  bool protectActiveFirst = false;   // protect the sheet the user leaves
  bool hideFirst = false;            // hide all but ホブ創成図 (which it shows)
  std::vector<SheetRef> shows;       // made visible in this order
  const SheetRef* target = nullptr;  // selected; null: the active sheet stays
  const char* viewRange = nullptr;   // selected, and the window zoomed to it
  std::vector<SheetRef> hides;       // hidden once the target is selected
  const char* homeCell = nullptr;    // selected last on the active sheet
  bool protectAtEnd = false;         // protect the sheet arrived at
};

using SheetPtr = std::shared_ptr<model::Worksheet>;

SheetPtr lookUp(const SheetRef& ref) {
  return ref.documentType != 0 ? documentSheet(ref.documentType) : sheetNamed(ref.name);
}

std::vector<SheetPtr> lookUpAll(const std::vector<SheetRef>& refs) {
  std::vector<SheetPtr> sheets;
  sheets.reserve(refs.size());
  for (const auto& r : refs) sheets.push_back(lookUp(r));
  return sheets;
}

void setVisible(const std::vector<SheetPtr>& sheets, int visible) {
  for (const auto& s : sheets) s->setVisible(visible);
}

// The sheets of the hide step, looked up.
struct HidePlan {
  SheetPtr home;
  std::vector<SheetPtr> hidden;
};

HidePlan planHideAll() { return {lookUp(kHobGeneration), lookUpAll(sheetsHiddenBehindHome())}; }

void hideAll(const HidePlan& plan) {
  plan.home->setVisible(model::kSheetVisible);
  setVisible(plan.hidden, model::kSheetHidden);
}

// The sheets of a visit, looked up before anything changes.
struct VisitPlan {
  const SheetVisit& visit;
  HidePlan hide;
  std::vector<SheetPtr> shows;
  SheetPtr target;
  std::vector<SheetPtr> hides;
};

// By the host object: every look-up hands out a new object of the sheet.
bool holds(const std::vector<SheetPtr>& sheets, const SheetPtr& s) {
  return std::any_of(sheets.begin(), sheets.end(),
                     [&](const SheetPtr& t) { return model::sameObject(t.get(), s.get()); });
}

VisitPlan planVisit(const SheetVisit& v) {
  VisitPlan plan{v, {}, lookUpAll(v.shows), nullptr, lookUpAll(v.hides)};
  if (v.hideFirst) plan.hide = planHideAll();
  if (v.target) {
    plan.target = lookUp(*v.target);
    // A target the visit does not show itself must be visible already: the
    // host would refuse to select it halfway through the visit.
    const bool shown = holds(plan.shows, plan.target) ||
                       (v.hideFirst && model::sameObject(plan.target.get(), plan.hide.home.get()));
    if (!shown && plan.target->visible() != model::kSheetVisible)
      fail(ErrorNumber::HostCall, "sheet " + plan.target->name() + " is hidden and cannot be selected");
  }
  return plan;
}

void go(const VisitPlan& plan) {
  auto& app = application();
  const SheetVisit& v = plan.visit;
  if (v.protectActiveFirst) protectKeepingOptions(*app.activeSheet());
  if (v.hideFirst) hideAll(plan.hide);
  setVisible(plan.shows, model::kSheetVisible);
  if (plan.target) plan.target->select();
  if (v.viewRange) {
    app.activeSheet()->range(v.viewRange)->select();
    app.activeWindow()->zoomToSelection();
  }
  setVisible(plan.hides, model::kSheetHidden);
  if (v.homeCell) app.activeSheet()->range(v.homeCell)->select();
  if (v.protectAtEnd) protectKeepingOptions(*app.activeSheet());
}

void go(const SheetVisit& v) { go(planVisit(v)); }

// ---- the commands ---------------------------------------------------------

const SheetRef kMachiningTime = byName(sheet::kMachiningTime);
const SheetRef kToolList = byName(sheet::kToolList);
const SheetRef kChangeHistory = byName(sheet::kChangeHistory);
const SheetRef kCuttingConditions = byName(sheet::kCuttingSpeedCheck);
const SheetRef kSettings = byName(sheet::kSettings);
const SheetRef kToothThickness = byName(sheet::kToothThickness);
const SheetRef kShiftDesign = byName(sheet::kShiftDesign);
const SheetRef kHobProfile = byName(sheet::kHobProfile);

constexpr bool kYes = true, kNo = false;
const std::vector<SheetRef> kNone;

// Each row: protect the active sheet first, hide all but ホブ創成図 first,
// shows, selects, view range, hides after, home cell, protect at end.
// The menu's buttons protect the sheet the user leaves.
const SheetVisit kHobGenerationVisit{kYes, kYes, kNone, &kHobGeneration, "A1:T32", kNone, "A1", kNo};
const SheetVisit kSingleCutterDiagramVisit{
    kYes, kYes, {kSingleCutterDiagram}, &kSingleCutterDiagram, "A1:U35", kNone, "A1", kNo};
const SheetVisit kNcOutputVisit{kYes, kYes, {kNcOutput}, &kNcOutput, "A1:P33", kNone, "A1", kNo};
const SheetVisit kMachiningCoordinatesVisit{
    kYes, kYes, {kSingleCutterDiagram, kMachiningCoordinates}, &kMachiningCoordinates, "A1:AC52", kNone,
    "A1", kNo};
const SheetVisit kMachiningTimeVisit{kYes, kYes, {kMachiningTime}, &kMachiningTime, "A1:R18", kNone,
                                     "A1", kNo};
// Stays on the active sheet and its zoom.
const SheetVisit kShowAllVisit{kYes, kNo, kWorkingSheets, nullptr, nullptr, kNone, "A1", kNo};
const SheetVisit kToolListVisit{kYes, kYes, {kToolList}, &kToolList, "A1:M42", kNone, "A1", kNo};
const SheetVisit kChangeHistoryVisit{kYes, kYes, {kChangeHistory}, &kChangeHistory, "A1:M42", kNone,
                                     "A1", kNo};
const SheetVisit kCuttingConditionsVisit{
    kYes, kYes, {kCuttingConditions}, &kCuttingConditions, "A1:M42", kNone, "A1", kNo};
const SheetVisit kSettingsVisit{kYes, kYes, {kSettings}, &kSettings, "A1:M42", kNone, "A1", kNo};
const SheetVisit kToothThicknessVisit{kYes,  kNo, {kToothThickness}, &kToothThickness, "A1:L28", kNone,
                                      "C12", kYes};
const SheetVisit kShiftDesignVisit{kYes, kNo, {kShiftDesign}, &kShiftDesign, "A1:L28", kNone, "C12", kYes};
const SheetVisit kHobProfileVisit{kYes, kNo, {kHobProfile}, &kHobProfile, "A1:U29", kNone, "D5", kYes};

// The sheet buttons: a companion sheet opened beside its origin, and the
// way back.
const SheetVisit kReturnToNcOutput{kYes, kNo, {kNcOutput}, &kNcOutput, nullptr, {kDeviation}, nullptr, kNo};
const SheetVisit kShowDeviation{kNo, kNo, {kDeviation}, &kDeviation, nullptr, kNone, nullptr, kNo};
const SheetVisit kShowEnlargedView{kNo,  kNo, {kEnlargedViewObject}, &kEnlargedViewObject, "A1:U43", kNone,
                                   "A1", kNo};
const SheetVisit kCloseEnlargedView{
    kNo, kNo, {kSingleCutterDiagram}, &kSingleCutterDiagram, nullptr, {kEnlargedView}, nullptr, kNo};
const SheetVisit kShowMachiningCoordinates{
    kNo, kNo, {kMachiningCoordinatesObject}, &kMachiningCoordinatesObject, "A1:AC52", kNone, "A1", kNo};
const SheetVisit kShowShiftDesign{kNo,  kNo, {kShiftDesignObject}, &kShiftDesignObject, nullptr, kNone,
                                  "A1", kNo};
const SheetVisit kCloseShiftDesign{kNo,  kNo, kNone, &kHobGenerationObject, nullptr, {kShiftDesignObject},
                                   "A1", kNo};
const SheetVisit kShowToothThickness{
    kNo, kNo, {kToothThicknessObject}, &kToothThicknessObject, nullptr, kNone, nullptr, kNo};

}  // namespace

void openHobGenerationSheet() { go(kHobGenerationVisit); }
void openSingleCutterDiagramSheet() { go(kSingleCutterDiagramVisit); }
void openNcOutputSheet() { go(kNcOutputVisit); }
void openMachiningCoordinatesSheet() { go(kMachiningCoordinatesVisit); }
void openMachiningTimeSheet() { go(kMachiningTimeVisit); }
void showAllSheets() { go(kShowAllVisit); }
void openToolListSheet() { go(kToolListVisit); }
void openChangeHistorySheet() { go(kChangeHistoryVisit); }
void openCuttingConditionsSheet() { go(kCuttingConditionsVisit); }
void openSettingsSheet() { go(kSettingsVisit); }
void openToothThicknessSheet() { go(kToothThicknessVisit); }
void openShiftDesignSheet() { go(kShiftDesignVisit); }
void openHobProfileSheet() { go(kHobProfileVisit); }

void hideAllButHobGenerationSheet() { hideAll(planHideAll()); }

void returnToNcOutputSheet() { go(kReturnToNcOutput); }
void showDeviationSheet() { go(kShowDeviation); }
void showEnlargedViewSheet() { go(kShowEnlargedView); }
void closeEnlargedViewSheet() { go(kCloseEnlargedView); }
void showMachiningCoordinatesSheet() { go(kShowMachiningCoordinates); }
void showShiftDesignSheet() { go(kShowShiftDesign); }

void closeShiftDesignSheet() {
  const VisitPlan plan = planVisit(kCloseShiftDesign);
  // The footer routine works on the active sheet: 転位設計諸元計算, which the
  // user is leaving.
  hob::writeShiftDesignSheetFooter();
  go(plan);
}

void openToothThicknessSheetWithKind() {
  const std::string kind =
      toText(lookUp(kHobGenerationObject)->range(model::cells::hob_generation::kThicknessKindCell)->value());
  const VisitPlan plan = planVisit(kShowToothThickness);
  go(plan);
  // F20 is an unlocked cell of the protected sheet; with the host's events
  // on, the sheet's change handler relabels its inputs inside this write.
  plan.target->range(model::cells::tooth_thickness::kTakeOverKindCell)->setValue(Value::text(kind));
  application().activeSheet()->range("A1")->select();
}

void openStandardProfileDialog() {
  auto sheet = application().activeSheet();
  const double mn = toDouble(sheet->range(model::cells::hob_generation::kModuleCell)->value());
  const double alpha = toDouble(sheet->range(model::cells::hob_generation::kPressureAngleCell)->value());
  hob::showStandardProfileDialog(Value::number(mn), Value::number(alpha));
}

void redrawReferenceCircles() { hob::refreshReferenceCircles(); }

void resetSingleCutterResults() { singlecutter::clearAllSingleCutterResults(); }

}  // namespace vel::workbook
