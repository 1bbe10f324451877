// The chart scaling buttons. Notation and units: see the header.
#include "workbook/chart_scaling.h"

#include <cmath>

#include "hob/generation_sheet.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"

namespace vel::workbook {

namespace {

constexpr int kHobGenerationSheet = model::sheet::kHobGeneration.documentType;
constexpr const char* kHobGenerationSheetName = model::sheet::kHobGeneration.name;
constexpr const char* kFlankTablesSheetName = model::sheet::kToothChart.name;

void setAxes(int32_t chart, const ChartWindow& w) {
  hob::setChartAxes(chart, w.yMin, w.yMax, w.xMin, w.xMax);
}

// The host's Min over the flank tables: empty cells and texts are skipped,
// a range without numbers gives 0.
double smallestOf(const char* address) {
  auto tables = sheetNamed(kFlankTablesSheetName);
  return application().worksheetFunction().min(*tables->range(address));
}

void scaleFlankChart(int32_t chart, const char* address) {
  setAxes(chart, flankChartWindow(smallestOf(address)));
}

}  // namespace

ChartWindow flankChartWindow(double x1) {
  const double h = x1 * 0.5;
  const int32_t a = toInt32(2 * std::fabs(wholePart(h)) + 12);
  const int32_t b = toInt32(2 * wholePart(x1) + 4);
  const int32_t n = b >= a ? b : a;
  ChartWindow w;
  w.yMin = toInt32(-n * 0.5);
  w.yMax = toInt32(n * 0.5);
  w.xMin = toInt32(2 * wholePart(h) - 2);
  // Both axes span n, so the chart keeps equal scales.
  w.xMax = toInt32(static_cast<double>(w.xMin) + n);
  return w;
}

ChartWindow hobGenerationRootRegionWindow(double da, double df) {
  ChartWindow w;
  w.yMin = toInt32(wholePart(df * 0.5));
  w.yMax = toInt32(w.yMin + 2 * wholePart((da - df) * 0.25) + 4);
  const int16_t xMax = toInt16((static_cast<double>(w.yMax) - w.yMin) * 0.5);
  w.xMax = xMax;
  w.xMin = -xMax;
  return w;
}

ChartWindow hobGenerationToothSpaceWindow(double teeth, double da, double d2) {
  const int32_t z = toInt32(teeth);
  const int16_t half = toInt16(wholePart((da - d2) * 0.5) * 0.5 + 2);
  // Half the angular pitch at the tip radius, whole part plus 1. No teeth
  // is a division by zero, a failure before any axis is touched.
  const int16_t H = toInt16(wholePart(vel::tan(div(kPi, z)) * da * 0.5) + 1);
  const int16_t m = H >= half ? H : half;

  ChartWindow w;
  w.yMin = toInt32(wholePart(d2 * 0.5) - 1);
  w.yMax = toInt32(static_cast<double>(w.yMin) + 2.0 * m);
  // How far the top of the window lies above the tip radius plus 1: more
  // than 3 moves the window down by a third of it, keeping its height.
  const double v = w.yMax - (wholePart(da * 0.5) + 1);
  if (v > 3) {
    w.yMin = toInt32(w.yMin - wholePart(v / 3));
    w.yMax = toInt32(static_cast<double>(w.yMin) + 2.0 * m);
  }
  w.xMin = -m;
  w.xMax = m;
  return w;
}

void scaleFlankChart1Axes() { scaleFlankChart(1, "I4:I10000"); }

void scaleFlankChart2Axes() { scaleFlankChart(2, "AG4:AG10000,AT4:AT10000"); }

void scaleSingleCutterChartAxes() {
  auto hobSheet = sheetNamed(kHobGenerationSheetName);
  const double da = toDouble(hobSheet->range(hob::generation_sheet::kOutsideDiameterCell)->value());
  const double df = toDouble(hobSheet->range(hob::generation_sheet::kBlankRootDiameterCell)->value());
  // The same window the single-cutter diagram gets when a job is loaded.
  setAxes(1, hob::singleCutterChartWindow(da, df));
}

void scaleHobGenerationChartAxesToDepth() {
  auto hobSheet = sheetNamed(kHobGenerationSheetName);
  const double da = toDouble(hobSheet->range(hob::generation_sheet::kOutsideDiameterCell)->value());
  const double df = toDouble(hobSheet->range(hob::generation_sheet::kBlankRootDiameterCell)->value());
  setAxes(1, hobGenerationRootRegionWindow(da, df));
}

void scaleHobGenerationChartAxes() {
  auto hobSheet = documentSheet(kHobGenerationSheet);
  const int32_t z = toInt32(hobSheet->range(hob::generation_sheet::kTeethCell)->value());
  const double da = toDouble(hobSheet->range(hob::generation_sheet::kOutsideDiameterCell)->value());
  const double d2 = toDouble(hobSheet->range(hob::generation_sheet::kRootDiameterCell)->value());
  setAxes(1, hobGenerationToothSpaceWindow(z, da, d2));
}

}  // namespace vel::workbook
