// The hob tooth-profile sheet. Notation and cells: see the header.
#include "hob/hob_profile_sheet.h"

#include <utility>

#include "hob/chart_output.h"
#include "hob/generation_sheet.h"
#include "host/model/sheet_cells.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"

namespace vel::hob {

namespace {

// Document type numbers of the sheets involved.
constexpr int kHobGenerationSheet = model::sheet::kHobGeneration.documentType;
constexpr int kHobResultSheet = model::sheet::kHobResults.documentType;
constexpr int kHobProfileSheet = model::sheet::kHobProfile.documentType;

namespace gen = generation_sheet;
namespace prof = model::cells::hob_profile;
namespace res = model::cells::hob_results;

// The tooth outline's point spacing on this sheet.
constexpr double kOutlineStep = 5;

// Width to height of the chart's plot area.
constexpr double kChartAspect = 1.4;

const char* const kConfirmTitle = "確認";

double numberAt(model::Worksheet& sheet, const char* address) {
  return toDouble(sheet.range(address)->value());
}
std::string textAt(model::Worksheet& sheet, const char* address) {
  return toText(sheet.range(address)->value());
}

// The module and pressure angle, the basic rack and the chamfer switch
// (D5:D11), in that order.
void readRackAndChamferSwitch(HobProfile& hob, model::Worksheet& sheet) {
  hob.Module = numberAt(sheet, prof::kModuleCell);
  hob.PressureAngle = numberAt(sheet, prof::kPressureAngleCell);
  hob.Addendum = numberAt(sheet, prof::kAddendumCell);
  hob.Thickness = numberAt(sheet, prof::kThicknessCell);
  hob.WholeDepth = numberAt(sheet, prof::kWholeDepthCell);
  hob.TipRadius = numberAt(sheet, prof::kTipRadiusCell);
  hob.Chamfer = textAt(sheet, prof::kChamferCell);
}

HobProfile& currentHob() {
  auto& hob = hobProfileSheetState().profileSheetHob;
  if (!hob) fail(ErrorNumber::ObjectRequired, "no hob has been built from the profile sheet");
  return *hob;
}

}  // namespace

HobProfileSheetState& hobProfileSheetState() {
  return moduleState<HobProfileSheetState>();
}

void resetHobProfileSheetState() { hobProfileSheetState().profileSheetHob.reset(); }

ModuleDescriptor hobProfileSheetModule() {
  return {"hobProfileSheet", nullptr, resetHobProfileSheetState, resetHobProfileSheetState};
}

void redrawHobProfile() {
  auto results = documentSheet(kHobResultSheet);
  results->unprotect();
  clearHobProfilePoints();
  buildHobFromProfileSheet();
  drawHobProfilePoints();
  scaleHobProfileChartAxes();
  writeHobProfileSheetFooter();
  results->protect();
}

void buildHobFromProfileSheet() {
  auto sheet = documentSheet(kHobProfileSheet);
  auto hob = std::make_unique<HobProfile>();
  readRackAndChamferSwitch(*hob, *sheet);
  hob->ChamferHeight = numberAt(*sheet, prof::kChamferHeightCell);
  hob->ChamferAngle = numberAt(*sheet, prof::kChamferAngleCell);
  hob->Protuberance = textAt(*sheet, prof::kProtuberanceCell);
  hob->ProtuberanceAmount = numberAt(*sheet, prof::kProtuberanceAmountCell);
  hob->ProtuberanceAngle = numberAt(*sheet, prof::kProtuberanceAngleCell);
  hob->ProtuberanceHeight = numberAt(*sheet, prof::kProtuberanceHeightCell);
  hobProfileSheetState().profileSheetHob = std::move(hob);
}

void drawHobProfilePoints() {
  HobProfile& hob = currentHob();
  // A refused profile shows its message and ends the run here.
  const gear::PointList outline = hob.ToothProfilePoints(kOutlineStep);
  if (outline.rows() > 0) {
    auto results = documentSheet(kHobResultSheet);
    results
        ->range(*results->cells(res::kToothOutlineFirstRow, res::kToothOutlineXColumn),
                *results->cells(outline.lastSheetRow(res::kToothOutlineFirstRow), res::kToothOutlineYColumn))
        ->setValue(outline.toValue());
  }

  const double m = hob.Module;
  const double halfPitch = kPi * m / 2;
  auto sheet = documentSheet(kHobProfileSheet);
  sheet->unprotect();
  // Two vertical lines, row 7 left empty so the chart breaks between them.
  const double xs[] = {-halfPitch, -halfPitch, halfPitch, halfPitch};
  const double ys[] = {-10 * m, 10 * m, -10 * m, 10 * m};
  for (int i = 0; i < 4; ++i) {
    sheet->range(prof::kPitchLineXCells[i])->setValue(Value::number(xs[i]));
    sheet->range(prof::kPitchLineYCells[i])->setValue(Value::number(ys[i]));
  }
  sheet->protect();
}

void clearHobProfilePoints() {
  documentSheet(kHobResultSheet)->range(res::kToothOutlineCells)->clearContents();
}

ProfileChartBounds hobProfileChartBounds(double minX, double maxX, double minY, double maxY) {
  ProfileChartBounds b;
  b.xMin = wholePart(minX);
  b.xMax = wholePart(maxX) + 1;
  b.yMin = wholePart(minY);
  b.yMax = wholePart(maxY) + 1;
  if (2 * b.xMax < (b.yMax - b.yMin) * kChartAspect) {
    b.xMin = wholePart((b.yMin - b.yMax) * 0.5 * kChartAspect);
    b.xMax = -b.xMin;
  }
  return b;
}

void scaleHobProfileChartAxes() {
  auto results = documentSheet(kHobResultSheet);
  model::WorksheetFunctions& wf = application().worksheetFunction();
  const ProfileChartBounds b = hobProfileChartBounds(
      wf.min(*results->range(res::kToothOutlineXCells)), wf.max(*results->range(res::kToothOutlineXCells)),
      wf.min(*results->range(res::kToothOutlineYCells)), wf.max(*results->range(res::kToothOutlineYCells)));

  // The chart scaled is the active sheet's, so its protection is the one to
  // switch (ホブ歯形 when its buttons are used).
  auto sheet = application().activeSheet();
  auto chart = sheet->chartObject(1)->chart();
  sheet->unprotect();
  // The vertical span follows the width, so the plot keeps its 1.4 : 1.
  auto valueAxis = chart->axis(model::kValueAxis);
  valueAxis->setMinimumScale(b.yMin);
  valueAxis->setMaximumScale(2 * b.xMax / kChartAspect + b.yMin);
  auto categoryAxis = chart->axis(model::kCategoryAxis);
  categoryAxis->setMinimumScale(b.xMin);
  categoryAxis->setMaximumScale(b.xMax);
  sheet->protect();
  sheet->range("A1")->select();
}

void closeHobProfileSheet() {
  writeHobProfileSheetFooter();
  documentSheet(kHobGenerationSheet)->select();
  documentSheet(kHobProfileSheet)->setVisible(model::kSheetHidden);
}

void reflectHobProfileToHobGeneration() {
  const std::string question =
      std::string("内容を") + model::sheet::kHobGeneration.name + "へ反映して大丈夫ですか？";
  const int answer = msgBox(question, model::kMsgYesNoQuestion, std::string(kConfirmTitle));
  if (answer == model::kAnswerYes) {
    auto from = documentSheet(kHobProfileSheet);
    auto to = documentSheet(kHobGenerationSheet);
    // The input cells of ホブ創成図 are unlocked, so the copy needs no
    // unprotecting; with events off no change handler runs meanwhile.
    static const std::pair<const char*, const char*> copies[] = {
        {gen::kModuleCell, prof::kModuleCell},
        {gen::kPressureAngleCell, prof::kPressureAngleCell},
        {gen::kAddendumCell, prof::kAddendumCell},
        {gen::kThicknessCell, prof::kThicknessCell},
        {gen::kWholeDepthCell, prof::kWholeDepthCell},
        {gen::kTipRadiusCell, prof::kTipRadiusCell},
        {gen::kChamferCell, prof::kChamferCell},
        {gen::kChamferHeightCell, prof::kChamferHeightCell},
        {gen::kChamferAngleCell, prof::kChamferAngleCell},
        {gen::kProtuberanceCell, prof::kProtuberanceCell},
        {gen::kProtuberanceAmountCell, prof::kProtuberanceAmountCell},
        {gen::kProtuberanceAngleCell, prof::kProtuberanceAngleCell},
        {gen::kProtuberanceHeightCell, prof::kProtuberanceHeightCell},
    };
    application().setEnableEvents(false);
    for (const auto& [target, source] : copies) to->range(target)->setValue(from->range(source)->value());
    application().setEnableEvents(true);
  }
  writeHobProfileSheetFooter();
  documentSheet(kHobGenerationSheet)->select();
  documentSheet(kHobProfileSheet)->setVisible(model::kSheetHidden);
}

void computeChamferHeightOnProfileSheet() {
  auto sheet = documentSheet(kHobProfileSheet);
  HobProfile hob;
  readRackAndChamferSwitch(hob, *sheet);
  hob.ChamferAngle = numberAt(*sheet, prof::kChamferAngleCell);

  auto generation = documentSheet(kHobGenerationSheet);
  const double z = numberAt(*generation, gen::kTeethCell);
  const double beta = numberAt(*generation, gen::kHelixAngleCell);
  const double x = numberAt(*generation, gen::kProfileShiftCell);
  const double wantedStart = numberAt(*sheet, prof::kWantedChamferStartCell);
  const double h = hob.ChamferHeightForStartDiameter(z, beta, x, wantedStart);

  // Protection is switched on the sheet written, so the cell is writable
  // whichever sheet is active and no other sheet is left unprotected.
  sheet->unprotect();
  sheet->range(prof::kChamferHeightResultCell)->setValue(Value::number(h));
  sheet->protect();
}

}  // namespace vel::hob
