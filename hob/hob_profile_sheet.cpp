// The hob tooth-profile sheet. Notation and cells: see the header.
#include "hob/hob_profile_sheet.h"

#include <utility>

#include "hob/chart_output.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"

namespace vel::hob {

namespace {

// Document type numbers of the sheets involved.
constexpr int kHobGenerationSheet = model::sheet::kHobGeneration.documentType;
constexpr int kHobResultSheet = model::sheet::kHobResults.documentType;
constexpr int kHobProfileSheet = model::sheet::kHobProfile.documentType;

// The tooth outline's point spacing on this sheet.
constexpr double kOutlineStep = 5;

// Width to height of the chart's plot area.
constexpr double kChartAspect = 1.4;

const char* const kReflectQuestion = "内容をホブ創成図へ反映して大丈夫ですか？";
const char* const kConfirmTitle = "確認";

double numberAt(model::Worksheet& sheet, const char* address) {
  return toDouble(sheet.range(address)->value());
}
std::string textAt(model::Worksheet& sheet, const char* address) {
  return toText(sheet.range(address)->value());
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
  hob->Module = numberAt(*sheet, "D5");
  hob->PressureAngle = numberAt(*sheet, "D6");
  hob->Addendum = numberAt(*sheet, "D7");
  hob->Thickness = numberAt(*sheet, "D8");
  hob->WholeDepth = numberAt(*sheet, "D9");
  hob->TipRadius = numberAt(*sheet, "D10");
  hob->Chamfer = textAt(*sheet, "D11");
  hob->ChamferHeight = numberAt(*sheet, "D12");
  hob->ChamferAngle = numberAt(*sheet, "D13");
  hob->Protuberance = textAt(*sheet, "D14");
  hob->ProtuberanceAmount = numberAt(*sheet, "D15");
  hob->ProtuberanceAngle = numberAt(*sheet, "D16");
  hob->ProtuberanceHeight = numberAt(*sheet, "D17");
  hobProfileSheetState().profileSheetHob = std::move(hob);
}

void drawHobProfilePoints() {
  HobProfile& hob = currentHob();
  // A refused profile shows its message and ends the run here.
  const gear::PointList outline = hob.ToothProfilePoints(kOutlineStep);
  if (outline.rows() > 0) {
    auto results = documentSheet(kHobResultSheet);
    results->range(*results->cells(4, 2), *results->cells(outline.lastSheetRow(4), 3))
        ->setValue(outline.toValue());
  }

  const double m = hob.Module;
  const double halfPitch = kPi * m / 2;
  auto sheet = documentSheet(kHobProfileSheet);
  sheet->unprotect();
  // Two vertical lines, row 7 left empty so the chart breaks between them.
  const std::pair<const char*, double> writes[] = {
      {"X5", -halfPitch}, {"Y5", -10 * m}, {"X6", -halfPitch}, {"Y6", 10 * m},
      {"X8", halfPitch},  {"Y8", -10 * m}, {"X9", halfPitch},  {"Y9", 10 * m},
  };
  for (const auto& [address, v] : writes) sheet->range(address)->setValue(Value::number(v));
  sheet->protect();
}

void clearHobProfilePoints() { documentSheet(kHobResultSheet)->range("B4:C100")->clearContents(); }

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
  const ProfileChartBounds b =
      hobProfileChartBounds(wf.min(*results->range("B4:B100")), wf.max(*results->range("B4:B100")),
                            wf.min(*results->range("C4:C100")), wf.max(*results->range("C4:C100")));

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
  const int answer = msgBox(kReflectQuestion, model::kMsgYesNoQuestion, std::string(kConfirmTitle));
  if (answer == model::kAnswerYes) {
    auto from = documentSheet(kHobProfileSheet);
    auto to = documentSheet(kHobGenerationSheet);
    // The input cells of ホブ創成図 are unlocked, so the copy needs no
    // unprotecting; with events off no change handler runs meanwhile.
    static const std::pair<const char*, const char*> copies[] = {
        {"C6", "D5"},   {"C7", "D6"},   {"C19", "D7"},  {"C20", "D8"},  {"C21", "D9"},
        {"C22", "D10"}, {"C23", "D11"}, {"C24", "D12"}, {"C25", "D13"}, {"C26", "D14"},
        {"C27", "D15"}, {"C28", "D16"}, {"C29", "D17"},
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
  hob.Module = numberAt(*sheet, "D5");
  hob.PressureAngle = numberAt(*sheet, "D6");
  hob.Addendum = numberAt(*sheet, "D7");
  hob.Thickness = numberAt(*sheet, "D8");
  hob.WholeDepth = numberAt(*sheet, "D9");
  hob.TipRadius = numberAt(*sheet, "D10");
  hob.Chamfer = textAt(*sheet, "D11");
  hob.ChamferAngle = numberAt(*sheet, "D13");

  auto gen = documentSheet(kHobGenerationSheet);
  const double z = numberAt(*gen, "C5");
  const double beta = numberAt(*gen, "C8");
  const double x = numberAt(*gen, "F10");
  const double wantedStart = numberAt(*sheet, "K11");
  const double h = hob.ChamferHeightForStartDiameter(z, beta, x, wantedStart);

  // Protection is switched on the sheet written, so the cell is writable
  // whichever sheet is active and no other sheet is left unprotected.
  sheet->unprotect();
  sheet->range("K12")->setValue(Value::number(h));
  sheet->protect();
}

}  // namespace vel::hob
