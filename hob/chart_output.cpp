// Chart axes and the credit footer.
//
// Notation: bounds in mm, whole numbers (value axis y radial, category axis
// x across the tooth); da outside diameter, df blank root diameter, d2 the
// root diameter the hob generates, z number of teeth; pi/z in radians with
// the workbook's pi. Host conversions: CInt/CLng are toInt16/toInt32 (halves
// to even), Int is wholePart (floor).
#include "hob/chart_output.h"

#include <algorithm>

#include "hob/generation_sheet.h"
#include "host/model/cell_blocks.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"

namespace vel::hob {

namespace {

constexpr int kHobGenerationSheet = model::sheet::kHobGeneration.documentType;
constexpr int kSingleCutterDiagramSheet = model::sheet::kSingleCutterDiagram.documentType;
constexpr int kHobProfileSheet = model::sheet::kHobProfile.documentType;
constexpr int kShiftDesignSheet = model::sheet::kShiftDesign.documentType;
constexpr int kToothThicknessSheet = model::sheet::kToothThickness.documentType;

std::shared_ptr<model::Range> block(model::Worksheet& sheet, int row, int firstCol, int lastCol) {
  return sheet.range(model::blockAddress(row, firstCol, row, lastCol));
}

}  // namespace

const char* const kCreditLine = "歯車加工計算ブック velcalc — 計算と作図";
const char* const kCreditLinkLabel = "ホームページ:";
const char* const kCreditLinkAddress = "https://velcalc.example/";

int chartMajorUnit(int32_t yMin, int32_t yMax) {
  // 64-bit span: two extreme bounds must not wrap around.
  const int64_t d = static_cast<int64_t>(yMax) - yMin;
  if (d <= 4) return 1;
  if (d <= 19) return 2;
  return 5;
}

ChartWindow hobGenerationChartWindow(double teeth, double da, double d2) {
  const int32_t z = toInt32(teeth);
  const double k = wholePart((da - d2) * 0.5);
  const int16_t half = toInt16(k * 0.5 + 2);
  const int16_t h = toInt16(wholePart(vel::tan(div(kPi, z)) * da * 0.5) + 1);
  const double m = std::max(h, half);

  ChartWindow w;
  w.yMin = toInt32(wholePart(d2 * 0.5) - 1);
  w.yMax = toInt32(w.yMin + 2 * m);
  w.xMin = toInt32(-m);
  w.xMax = toInt32(m);
  // Room above the tip circle: more than 3 mm moves the window up by a
  // third of it, keeping its height.
  const double v = w.yMax - (wholePart(da * 0.5) + 1);
  if (v > 3) {
    w.yMin = toInt32(w.yMin + wholePart(v / 3));
    w.yMax = toInt32(w.yMin + 2 * m);
  }
  return w;
}

ChartWindow singleCutterChartWindow(double da, double df) {
  ChartWindow w;
  w.yMin = toInt32(wholePart(df * 0.5) - 5);
  w.yMax = toInt32(w.yMin + 2 * wholePart((da - df) * 0.5) + 10);
  const int16_t xMax = toInt16((static_cast<double>(w.yMax) - w.yMin) * 0.5);
  w.xMax = xMax;
  w.xMin = -xMax;
  return w;
}

void setChartAxes(int32_t index, int32_t yMin, int32_t yMax, int32_t xMin, int32_t xMax) {
  auto& app = application();
  auto sheet = app.activeSheet();
  // Looked up first: a missing chart leaves the sheet's protection alone.
  auto chart = sheet->chartObject(index)->chart();
  const double u = chartMajorUnit(yMin, yMax);
  sheet->unprotect();
  auto y = chart->axis(model::kValueAxis);
  y->setMinimumScale(yMin);
  y->setMaximumScale(yMax);
  y->setMajorUnit(u);
  auto x = chart->axis(model::kCategoryAxis);
  x->setMinimumScale(xMin);
  x->setMaximumScale(xMax);
  x->setMajorUnit(u);
  sheet->protect();
}

void selectAndScaleHobGenerationChart() {
  documentSheet(kHobGenerationSheet)->select();
  auto& app = application();
  // Read from the active sheet, which is now the hob generation sheet.
  const double z = toDouble(app.range(generation_sheet::kTeethCell)->value());
  const double da = toDouble(app.range(generation_sheet::kOutsideDiameterCell)->value());
  const double d2 = toDouble(app.range(generation_sheet::kRootDiameterCell)->value());
  const ChartWindow w = hobGenerationChartWindow(z, da, d2);
  setChartAxes(1, w.yMin, w.yMax, w.xMin, w.xMax);
}

void selectAndScaleSingleCutterChart() {
  auto diagram = documentSheet(kSingleCutterDiagramSheet);
  diagram->setVisible(model::kSheetVisible);
  diagram->select();
  auto hobSheet = sheetNamed(model::sheet::kHobGeneration.name);
  const double da = toDouble(hobSheet->range(generation_sheet::kOutsideDiameterCell)->value());
  const double df = toDouble(hobSheet->range(generation_sheet::kBlankRootDiameterCell)->value());
  const ChartWindow w = singleCutterChartWindow(da, df);
  setChartAxes(1, w.yMin, w.yMax, w.xMin, w.xMax);
}

void writeCreditFooter(model::Worksheet& sheet, int16_t col, int16_t row, int16_t endCol1, int16_t endCol2) {
  // Protection and the hyperlink go to the sheet being written, so a call
  // while another sheet is active neither fails on the target nor leaves
  // the active sheet protected behind the caller's back.
  sheet.unprotect();
  auto credit = block(sheet, row, col, endCol1);
  credit->merge();
  credit->setValue(Value::text(kCreditLine));
  sheet.unprotect();
  credit->setHorizontalAlignment(model::kAlignLeft);
  credit->setLocked(true);

  auto label = block(sheet, row + 1, col, endCol2 - 1);
  label->merge();
  label->setValue(Value::text(kCreditLinkLabel));
  sheet.unprotect();
  label->setHorizontalAlignment(model::kAlignCenter);
  label->setLocked(true);

  auto link = block(sheet, row + 1, endCol2, endCol1);
  link->merge();
  link->setValue(Value::text(kCreditLinkAddress));
  sheet.unprotect();
  link->setHorizontalAlignment(model::kAlignLeft);
  sheet.addHyperlink(*link, kCreditLinkAddress, kCreditLinkAddress);
  link->setLocked(false);
  sheet.protect();
}

void writeHobGenerationSheetFooter() { writeCreditFooter(*documentSheet(kHobGenerationSheet), 3, 31, 6, 5); }
void writeToothThicknessSheetFooter() {
  writeCreditFooter(*documentSheet(kToothThicknessSheet), 9, 20, 12, 11);
}
void writeHobProfileSheetFooter() { writeCreditFooter(*documentSheet(kHobProfileSheet), 13, 27, 17, 15); }
void writeShiftDesignSheetFooter() { writeCreditFooter(*documentSheet(kShiftDesignSheet), 4, 18, 7, 6); }

void writeCreditFooterOnActiveSheet(const std::string& sheetName, int16_t col, int16_t row) {
  // Whatever sheet is active, protection and the hyperlink go to the named
  // sheet being written, as in writeCreditFooter.
  auto target = sheetNamed(sheetName);

  target->unprotect();
  auto credit = target->cells(row, col);
  credit->setValue(Value::text(kCreditLine));
  target->unprotect();
  credit->setHorizontalAlignment(model::kAlignRight);
  credit->setLocked(true);

  auto label = target->cells(row + 1, col - 2);
  label->setValue(Value::text(kCreditLinkLabel));
  target->unprotect();
  label->setHorizontalAlignment(model::kAlignRight);
  label->setLocked(true);

  auto link = block(*target, row + 1, col - 1, col);
  link->merge();
  link->setValue(Value::text(kCreditLinkAddress));
  target->unprotect();
  link->setHorizontalAlignment(model::kAlignCenter);
  target->addHyperlink(*link, kCreditLinkAddress, kCreditLinkAddress);
  link->setLocked(false);
  target->protect();
}

}  // namespace vel::hob
