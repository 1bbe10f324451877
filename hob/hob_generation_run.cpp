// The hob generation run and its result sheet.
//
// Notation: lengths in mm; angles in degrees as the cells hold them, except
// psi, the base space-width angle of the finished tooth, which comes in
// radians and is drawn through psi*180/pi (the workbook's pi). z number of
// teeth, beta helix angle, xn normal profile shift of the gear object
// (evaluated afresh at each use), da outside diameter (C13). Every point
// block starts in row 4 and is one range assignment sized to its list.
#include "hob/hob_generation_run.h"

#include <algorithm>

#include "gear/profile_shift.h"
#include "hob/generation_sheet.h"
#include "host/model/cell_blocks.h"
#include "host/model/sheet_cells.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"

namespace vel::hob {

namespace {

using namespace generation_sheet;

constexpr int kGenerationSheet = model::sheet::kHobGeneration.documentType;
constexpr int kResultSheet = model::sheet::kHobResults.documentType;
constexpr double kOutlineStep = 5;  // degrees, the outline step of every list
constexpr int kFirstRow = 4;
constexpr double kShownColumnWidth = 8.22;
constexpr const char* kChartName = "グラフ 1";
constexpr const char* kObdKind = "OBD";
constexpr const char* kObdButton = "CommandButton_obdOnOff";

// First columns of the two-column blocks.
enum Column : int {
  kHobTooth = 2,             // B:C
  kTransverseTooth = 4,      // D:E
  kDiagram = 6,              // F:G
  kOutsideCircle = 8,        // H:I
  kPitchCircle = 10,         // J:K
  kBaseCircle = 12,          // L:M
  kRootCircle = 14,          // N:O
  kFormCircle = 16,          // P:Q
  kReference1 = 18,          // R:S
  kReference2 = 20,          // T:U
  kGeneratedTooth = 22,      // V:W
  kInvolute = 24,            // X:Y
  kCentreLine = 26,          // Z:AA
  kBallCircle = 28,          // AB:AC
  kBallSection = 30,         // AD:AE
  kBallContactCircle = 32,   // AF:AG
  kBallInvolute = 34,        // AH:AI
  kGeneratedToothCopy = 40,  // AN:AO
  kLastClearedColumn = 49,   // AW
};

// Series of "グラフ 1" before the reference circles: the tables up to Z:AA
// without X:Y, then X:Y, then the four ball blocks.
constexpr int kSeriesBeforeReferenceCircles = 8;
constexpr int kThemeAccent6 = 10;
constexpr int kDashLong = 7;
constexpr int kDashSystem = 10;
constexpr double kReferenceCircleWeight = 1.5;
constexpr double kHobToothWeight = 0.75;

gear::ToothThickness& gearOrFail() {
  auto& g = hobGenerationState().generationGear;
  if (!g) fail(ErrorNumber::ObjectRequired, "the gear of the hob generation is not loaded");
  return *g;
}

HobProfile& hobOrFail() {
  auto& h = hobGenerationState().generationHob;
  if (!h) fail(ErrorNumber::ObjectRequired, "the hob of the hob generation is not loaded");
  return *h;
}

double numberAt(model::Application& app, const char* address) {
  return toDouble(app.range(address)->value());
}

void writeBlock(model::Worksheet& sheet, int column, const gear::PointList& list) {
  if (list.rows() <= 0) return;
  sheet.range(model::blockAddress(kFirstRow, column, list.lastSheetRow(kFirstRow), column + 1))
      ->setValue(list.toValue());
}

void styleReferenceCircle(model::Chart& chart, int series, int dashStyle) {
  chart.fullSeries(series)->select();
  auto line = application().selectedSeries()->line();
  line->setForeColorTheme(kThemeAccent6);
  line->setDashStyle(dashStyle);
  line->setWeight(kReferenceCircleWeight);
}

}  // namespace

HobGenerationState& hobGenerationState() {
  return moduleState<HobGenerationState>();
}

void resetHobGenerationState() { hobGenerationState() = HobGenerationState{}; }

void recalculateHobGeneration() {
  auto& app = application();
  auto generation = documentSheet(kGenerationSheet);
  auto results = documentSheet(kResultSheet);
  // A refusal or failure stops the run; the entry puts back the switches
  // and the protection.
  app.setScreenUpdating(false);
  generation->unprotect();
  results->unprotect();
  app.setEnableEvents(false);

  loadGearInputs();
  loadHobInputs();
  clearHobGenerationResults();
  // The summary belongs to the tables just cleared: a run stopped on the way
  // leaves none of an earlier gear's.
  undoingOnFailure(computeHobGeneration, [&] { generation->range(kSummaryCells)->clearContents(); });

  app.setScreenUpdating(true);
  results->protect();
  app.setEnableEvents(true);
  generation->protect();
  results->setVisible(model::kSheetHidden);
}

void loadGearInputs() {
  auto& app = application();
  auto& s = hobGenerationState();
  s.generationGear = std::make_unique<gear::ToothThickness>();
  auto& g = *s.generationGear;
  // The gear's column C5:C13 of the active sheet in one read.
  const model::CellBlock gear(*app.activeSheet(), {kTeethCell, kOutsideDiameterCell});
  g.NumberOfTeeth = toDouble(gear.at(kTeethCell));
  g.NormalModule = toDouble(gear.at(kModuleCell));
  g.NormalPressureAngle = toDouble(gear.at(kPressureAngleCell));
  g.HelixAngle = toDouble(gear.at(kHelixAngleCell));
  g.ThicknessKind = toText(gear.at(kThicknessKindCell));
  g.ThicknessValue = toDouble(gear.at(kThicknessValueCell));
  g.MeasureParameter = toDouble(gear.at(kMeasureParameterCell));
  s.finishedThicknessValue = toDouble(gear.at(kFinishedThicknessCell));
  s.generationOutsideDiameter = toDouble(gear.at(kOutsideDiameterCell));
  s.referenceCircle1Diameter = numberAt(app, kReferenceCircle1Cell);
  s.referenceCircle2Diameter = numberAt(app, kReferenceCircle2Cell);
}

void loadHobInputs() {
  auto& app = application();
  auto& s = hobGenerationState();
  s.generationHob = std::make_unique<HobProfile>();
  auto& h = *s.generationHob;
  // The module and pressure angle (C6, C7) and the hob's cells C17:C29 of
  // the active sheet: one read of C6:C29.
  const model::CellBlock inputs(*app.activeSheet(), {kModuleCell, kProtuberanceHeightCell});
  const CellReader activeSheetCells = [&inputs](const char* address) { return inputs.at(address); };
  const double module = toDouble(inputs.at(kModuleCell));
  const double pressureAngle = toDouble(inputs.at(kPressureAngleCell));
  readHobRack(h, module, pressureAngle, activeSheetCells);
  readHobChamferAndProtuberance(h, activeSheetCells);
  s.generationStartCount = toDouble(inputs.at(kStartCountCell));
  s.generationGashCount = toDouble(inputs.at(kGashCountCell));
}

void clearHobGenerationResults() {
  auto results = documentSheet(kResultSheet);
  const int rowsInUse = model::lastRowInUse(*results);
  results->range(kHobGenerationClearArea)->clearContents();
  // The generation diagram of a large gear runs past row 10000; a shorter
  // run must not leave its tail in the chart.
  model::clearBelow(*results, kHobGenerationClearLastRow, kHobTooth, kLastClearedColumn, rowsInUse);
}

void computeHobGeneration() {
  auto& s = hobGenerationState();
  gear::ToothThickness& g = gearOrFail();
  HobProfile& h = hobOrFail();
  auto results = documentSheet(kResultSheet);
  auto generation = documentSheet(kGenerationSheet);
  const double da = s.generationOutsideDiameter;
  const double z = g.NumberOfTeeth;
  const double beta = g.HelixAngle;
  const double starts = s.generationStartCount;
  const double gashes = s.generationGashCount;

  // Each list is computed just before its block is written, so a refusal
  // leaves the blocks before it in place.
  writeBlock(*results, kHobTooth, h.ToothProfilePoints(kOutlineStep));
  writeBlock(*results, kTransverseTooth,
             h.TransverseProfilePoints(kOutlineStep, beta, g.NormalProfileShift()));
  writeBlock(*results, kDiagram,
             h.GenerationDiagramPoints(kOutlineStep, z, beta, g.NormalProfileShift(), starts, gashes));
  writeBlock(*results, kOutsideCircle, g.CirclePoints(da));
  writeBlock(*results, kPitchCircle, g.CirclePoints(g.PitchDiameter()));
  writeBlock(*results, kBaseCircle, g.CirclePoints(g.BaseDiameter()));
  writeBlock(*results, kRootCircle, g.CirclePoints(h.RootDiameter(z, beta, g.NormalProfileShift())));
  writeBlock(*results, kFormCircle, g.CirclePoints(h.FormDiameter(z, beta, g.NormalProfileShift())));

  {
    const gear::PointList tooth =
        h.GeneratedToothPoints(kOutlineStep, z, beta, g.NormalProfileShift(), starts, gashes);
    writeBlock(*results, kGeneratedTooth, tooth);
    writeBlock(*results, kGeneratedToothCopy, tooth);
  }

  // The finished tooth's flanks: a kind the shift function does not know
  // gives Empty, which counts as a shift of 0.
  const Value finishedShift =
      gear::computeShiftByMethod(z, g.NormalModule, g.NormalPressureAngle, beta, s.finishedThicknessValue,
                                 g.MeasureParameter, g.ThicknessKind);
  const double xF = finishedShift.isEmpty() ? 0.0 : toDouble(finishedShift);
  const double psi = gear::computeBaseSpaceWidthAngle(z, g.NormalPressureAngle, beta, xF);
  writeBlock(*results, kInvolute, g.InvolutePoints(da, psi * 180 / kPi));
  writeBlock(*results, kCentreLine, g.ToothCentreLinePoints(da));

  if (g.ThicknessKind == kObdKind) {
    const double dp = g.MeasureParameter;
    writeBlock(*results, kBallCircle, g.BallCirclePoints(dp));
    writeBlock(*results, kBallSection, g.BallSectionPoints(dp));
    writeBlock(*results, kBallContactCircle, g.CirclePoints(g.BallContactDiameter(dp)));
    writeBlock(*results, kBallInvolute, g.InvolutePoints(da, g.BaseSpaceAngleForBall(dp)));
  } else {
    // Shown again by the sheet's own kind switch, not here.
    results->range(model::cells::hob_results::kOverBallSwitchCells)->setColumnWidth(0);
    generation->oleControl(kObdButton)->setVisible(false);
  }

  const bool chamfered = h.Chamfer == kSwitchOn;
  const double s5 = chamfered ? h.ChamferStartDiameter(z, beta, g.NormalProfileShift()) : da;
  generation->range(kChamferStartDiameterCell)->setValue(Value::number(s5));
  const double s6 =
      chamfered ? h.ChamferedThicknessAt(z, beta, g.NormalProfileShift(), da) : g.ThicknessAtDiameter(da);
  generation->range(kChamferedThicknessCell)->setValue(Value::number(s6));
  generation->range(kChamferDepthCell)->setValue(Value::number((da - s5) * 0.5));
  generation->range(kThicknessTakenOffCell)->setValue(Value::number((g.ThicknessAtDiameter(da) - s6) / 2));
  generation->range(kTipZoneCell)
      ->setValue(Value::text(h.TipZoneBelowBaseCircle(z, beta, g.NormalProfileShift())));
  generation->range(kFormDiameterCell)
      ->setValue(Value::number(h.FormDiameter(z, beta, g.NormalProfileShift())));
  generation->range(kRootDiameterCell)
      ->setValue(Value::number(h.RootDiameter(z, beta, g.NormalProfileShift())));

  drawReferenceCircles();
}

void drawReferenceCircles() {
  auto& s = hobGenerationState();
  auto& app = application();
  auto results = documentSheet(kResultSheet);

  // A circle of diameter 0 is only hidden; its old points stay.
  const auto drawCircle = [&](const char* widthCells, int column, double diameter) {
    if (diameter == 0) {
      results->range(widthCells)->setColumnWidth(0);
    } else {
      results->range(widthCells)->setColumnWidth(kShownColumnWidth);
      writeBlock(*results, column, gearOrFail().CirclePoints(diameter));
    }
  };
  namespace res = model::cells::hob_results;
  drawCircle(res::kReferenceCircle1SwitchCells, kReference1, s.referenceCircle1Diameter);
  drawCircle(res::kReferenceCircle2SwitchCells, kReference2, s.referenceCircle2Diameter);

  const bool involuteShown = results->range(res::kInvoluteSwitchCell)->columnWidth() != 0;
  const bool ballShown = results->range(res::kOverBallSwitchCell)->columnWidth() != 0;
  const bool reference1Shown = results->range(res::kReferenceCircle1SwitchCell)->columnWidth() != 0;
  const bool reference2Shown = results->range(res::kReferenceCircle2SwitchCell)->columnWidth() != 0;

  app.activeSheet()->chartObject(kChartName)->activate();
  auto chart = app.activeChart();
  chart->fullSeries(1)->line()->setWeight(kHobToothWeight);

  int k = kSeriesBeforeReferenceCircles + (involuteShown ? 1 : 0) + (ballShown ? 4 : 0);
  if (reference1Shown) {
    styleReferenceCircle(*chart, k, kDashLong);
    ++k;
  }
  if (reference2Shown) styleReferenceCircle(*chart, k, kDashSystem);
}

void refreshReferenceCircles() {
  auto& app = application();
  auto generation = documentSheet(kGenerationSheet);
  auto results = documentSheet(kResultSheet);
  app.setScreenUpdating(false);
  generation->unprotect();
  results->unprotect();
  loadGearInputs();
  drawReferenceCircles();
  app.setScreenUpdating(true);
  results->protect();
  generation->protect();
}

}  // namespace vel::hob
