// The single-cutter run: one set-up from its inputs to the machining
// coordinates, the chart tables of the result sheets and, when the set-up
// asks for it, the tip-chamfer path. This header also fixes where every
// set-up's results lie on the three result sheets.
//
// Units: lengths in mm; angles in degrees in cells and arguments; the chart
// arrays turn passes with phi = theta * (pi/180), pi the module constant.
#pragma once

#include <cstdint>

#include "host/model/model.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/value.h"
#include "singlecutter/table_rows.h"

namespace vel::singlecutter {

// Document types and names of the result sheets.
inline constexpr int kCoordinateSheet = model::sheet::kMachiningCoordinates.documentType;
inline constexpr int kToothChartSheet = model::sheet::kToothChart.documentType;
inline constexpr int kRoughChartSheet = model::sheet::kRoughChart.documentType;
inline constexpr const char* kCoordinateSheetName = model::sheet::kMachiningCoordinates.name;
inline constexpr const char* kToothChartSheetName = model::sheet::kToothChart.name;
inline constexpr const char* kRoughChartSheetName = model::sheet::kRoughChart.name;

// Every outline the run draws has this many steps per tip arc.
inline constexpr double kOutlineArcSteps = 30;

// Result layout.
namespace result_layout {
// ｼﾝｸﾞﾙｶｯﾀｰ加工座標: one row per pass from row 8; row 5 of a block's first
// column holds its helix angle.
inline constexpr int kCoordinateFirstRow = table_rows::kCoordinateFirstRow;
inline constexpr int kHelixAngleRow = 5;
// First chart row on 計算結果（ｼﾝｸﾞﾙｶｯﾀｰ歯面） and 計算結果（ｼﾝｸﾞﾙｶｯﾀｰ粗加工）.
inline constexpr int kToothChartFirstRow = 7;
inline constexpr int kRoughChartFirstRow = 4;
// Chart rows between two pass blocks (empty, so a chart line breaks).
inline constexpr int kBlockGapRows = 2;
// Points of every outline the run draws: 2n + 16 for n arc steps.
inline constexpr int kOutlinePoints = 2 * static_cast<int>(kOutlineArcSteps) + 16;
// The chart arrays of passes 0..n take n * (m + 2) + m rows from
// kToothChartFirstRow, and a sheet ends on row 1048576: the most passes
// whose charts can be written.
inline constexpr int kSheetLastRow = 1048576;
inline constexpr int kMaxChartPasses =
    (kSheetLastRow - kToothChartFirstRow + 1 - kOutlinePoints) / (kOutlinePoints + kBlockGapRows) + 1;
// Column triples (col, resCol, coordCol) of the five set-ups.
struct SetupTriple {
  int16_t col;
  int16_t resCol;
  int16_t coordCol;
};
inline constexpr SetupTriple kFinishing1{3, 2, 2};
inline constexpr SetupTriple kFinishing2{4, 28, 14};
inline constexpr SetupTriple kFinishing3{5, 41, 20};
inline constexpr SetupTriple kRough1{7, 2, 27};
inline constexpr SetupTriple kRough2{9, 8, 30};
}  // namespace result_layout

// Rows of a chart array for passes 0..n of m outline points each:
// n * (m + 2) + m; block k starts at row k * (m + 2) + 1.
int chartArrayRows(int lastPass, int points);

// Clears rows firstRow..lastRow of columns firstCol..lastCol of `sheet`,
// and further down to the lowest row in use in those columns, so that a
// long earlier run leaves no tail below the usual clear area. One
// ClearContents for the fixed area, one more only when something lies below.
void clearResultBlock(model::Worksheet& sheet, int firstRow, int lastRow, int firstCol, int lastCol);

// Runs set-up column `col`; see the result layout above for resCol and
// coordCol. orient is 90 for the run commands, 0 the other handled value.
void runSingleCutterCalculation(int16_t col, int16_t resCol, int16_t coordCol, int16_t orient);

// The steps of the run, each also an entry of its own.
void buildToolOutlines(int16_t orient);
void placeToolAtPasses(int16_t orient);
void rotateToolAtPasses();
// Arguments are host values holding whole numbers.
void writeSingleCutterResults(const Value& col, const Value& resCol, const Value& coordCol);
void writeSingleCutterDiagramFooter();
// Unprotect / Protect of ｼﾝｸﾞﾙｶｯﾀｰ創成図, ｼﾝｸﾞﾙｶｯﾀｰ加工座標,
// 計算結果（ｼﾝｸﾞﾙｶｯﾀｰ歯面） and 計算結果（ｼﾝｸﾞﾙｶｯﾀｰ粗加工）, in that order.
void unprotectSingleCutterSheets();
void protectSingleCutterSheets();

}  // namespace vel::singlecutter
