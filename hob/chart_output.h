// Shared sheet output: whole-number chart axes for the diagram charts and
// the credit footer block several sheets carry.
//
// Notation: chart bounds are in mm on both axes (x across the tooth, y
// radial), as whole numbers; da outside diameter, df blank root diameter,
// d2 root diameter the hob generates, z number of teeth. Angles in radians
// (pi/z). The host is reached only through the object model.
#pragma once

#include <cstdint>
#include <string>

#include "host/model/model.h"

namespace vel::hob {

// Bounds of one chart window (value axis y, category axis x).
struct ChartWindow {
  int32_t yMin = 0;
  int32_t yMax = 0;
  int32_t xMin = 0;
  int32_t xMax = 0;
  bool operator==(const ChartWindow&) const = default;
};

// Major unit for both axes from the y span d: 1 for d <= 4, 2 for 5..19,
// 5 for d >= 20.
int chartMajorUnit(int32_t yMin, int32_t yMax);

// Window around one tooth of the hob generation chart from z (C5, rounded
// half to even), da (C13) and the generated root diameter d2 (S11).
// z = 0 fails (division by zero).
ChartWindow hobGenerationChartWindow(double teeth, double outsideDiameter, double rootDiameter);

// Square, x-symmetric window of the single-cutter chart from da (C13) and
// df (C14) of the hob generation sheet.
ChartWindow singleCutterChartWindow(double outsideDiameter, double blankRootDiameter);

// Sets the value and category axes of chart object `index` of the active
// sheet to the bounds and one major unit; the chart is looked up before the
// sheet's protection is switched off.
void setChartAxes(int32_t index, int32_t yMin, int32_t yMax, int32_t xMin, int32_t xMax);

// Selects ホブ創成図 and scales its chart 1 (inputs read from the active sheet).
void selectAndScaleHobGenerationChart();
// Shows and selects ｼﾝｸﾞﾙｶｯﾀｰ創成図 and scales its chart 1 from ホブ創成図 C13, C14.
void selectAndScaleSingleCutterChart();

// The texts of the credit block.
extern const char* const kCreditLine;
extern const char* const kCreditLinkLabel;
extern const char* const kCreditLinkAddress;

// Two-row credit block on `sheet`: the credit line merged over (row, col) ..
// (row, endCol1), the label over (row+1, col) .. (row+1, endCol2-1), the
// hyperlinked address over (row+1, endCol2) .. (row+1, endCol1). All locked
// except the link cells. Protection is switched on `sheet` itself.
void writeCreditFooter(model::Worksheet& sheet, int16_t col, int16_t row, int16_t endCol1, int16_t endCol2);

// The fixed placements (document sheets 25, 29, 27, 28).
void writeHobGenerationSheetFooter();   // ホブ創成図, col 3, row 31, 6, 5
void writeToothThicknessSheetFooter();  // 歯厚計算, col 9, row 20, 12, 11
void writeHobProfileSheetFooter();      // ホブ歯形, col 13, row 27, 17, 15
void writeShiftDesignSheetFooter();     // 転位設計諸元計算, col 4, row 18, 7, 6

// Second layout of the block on the worksheet of that name: single cells for
// the credit line (row, col) and the label (row+1, col-2), the link merged
// over (row+1, col-1) .. (row+1, col). Protection is switched on that sheet,
// whichever sheet is active. col < 3 addresses column 0 and fails at that
// write.
void writeCreditFooterOnActiveSheet(const std::string& sheetName, int16_t col, int16_t row);

}  // namespace vel::hob
