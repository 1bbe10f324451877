// The single-cutter run and its result layout.
//
// Notation: passes 0..n, m points per tool outline (76 with 30 arc steps),
// N = n * (m + 2) + m rows per chart array. Pass k = (theta in degrees,
// travel, radial in mm); flank 1 of its machine coordinates (A in degrees,
// X, R in mm). The chart arrays turn a pass with phi = (theta * pi) / 180;
// the effective helix angle (radians) is written as (e * 180) / pi.
#include "singlecutter/single_cutter_run.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "hob/chart_output.h"
#include "host/model/cell_blocks.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"
#include "singlecutter/generating_passes.h"
#include "singlecutter/single_cutter_inputs.h"
#include "singlecutter/single_cutter_state.h"
#include "singlecutter/tip_chamfer.h"
#include "singlecutter/tool_shift_correction.h"

namespace vel::singlecutter {

namespace {

// The credit block under the set-up table of ｼﾝｸﾞﾙｶｯﾀｰ創成図.
constexpr int16_t kFooterColumn = 3;
constexpr int16_t kFooterRow = 34;
constexpr int16_t kFooterEndColumn1 = 8;
constexpr int16_t kFooterEndColumn2 = 5;

SingleCutterState& state() { return singleCutterState(); }

// Passes are counted from 0, so this returns the index of the last pass and callers loop up to it
// inclusive: an upper bound of 4 means five passes. An empty table means no passes have been
// computed yet, which is a failure.
int lastPassOf(const SingleCutterState& s) {
  if (s.machiningCoordinates.empty()) fail(ErrorNumber::SubscriptRange, "no machining coordinates");
  return s.machiningCoordinates.upper1();
}

// One block write: `v` (rows x cols, or wider than the range) into the range
// from (row, col) spanning `rows` rows and `cols` columns.
void writeBlock(model::Worksheet& sheet, int row, int col, int rows, int cols, const Value& v) {
  sheet.range(model::blockAddress(row, col, row + rows - 1, col + cols - 1))->setValue(v);
}

const int kProtectedSheets[] = {kSetupSheet, kCoordinateSheet, kToothChartSheet, kRoughChartSheet};

}  // namespace

// The gap counts only between blocks, so the last block ends on the last row: passes 0..2 of 76
// points take 2 * 78 + 76 = 232 rows, with blocks starting at rows 1, 79 and 157.
int chartArrayRows(int lastPass, int points) {
  return lastPass * (points + result_layout::kBlockGapRows) + points;
}

void clearResultBlock(model::Worksheet& sheet, int firstRow, int lastRow, int firstCol, int lastCol) {
  const int rowsInUse = model::lastRowInUse(sheet);
  sheet.range(model::blockAddress(firstRow, firstCol, lastRow, lastCol))->clearContents();
  model::clearBelow(sheet, lastRow, firstCol, lastCol, rowsInUse);
}

void unprotectSingleCutterSheets() {
  for (int type : kProtectedSheets) documentSheet(type)->unprotect();
}

void protectSingleCutterSheets() {
  for (int type : kProtectedSheets) documentSheet(type)->protect();
}

// Needs the tool, the work gear and the toolInclination of the current set-up. All three outlines
// take the same arc steps, because rotateToolAtPasses walks the placed outline with the point
// count of the turned one.
void buildToolOutlines(int16_t orient) {
  auto& s = state();
  const ToolShape& tool = cutterOf(s);
  const double helix = workGearOf(s).HelixAngle;
  s.cutterOutline = tool.OutlinePoints(kOutlineArcSteps);
  s.cutterPlacedOutline = tool.PlacedOutlinePoints(kOutlineArcSteps, 0, s.toolInclination, helix);
  s.cutterTurnedOutline = tool.TurnedOutlinePoints(kOutlineArcSteps, orient, helix);
}

// Shifts the turned outline to the machine position (X, R) of each pass without rotating it; the
// angle only goes along in column 1. Columns 2 and 3 hold flank 1, columns 4 and 5 flank 2, which
// are filled only for the two handled orientations.
void placeToolAtPasses(int16_t orient) {
  auto& s = state();
  const int n = lastPassOf(s);
  const gear::PointList& outline = s.cutterTurnedOutline;
  const int m = outline.rows();
  s.placedToolOutline = Array2D(1, chartArrayRows(n, m), 1, 5);
  for (int k = 0; k <= n; ++k) {
    const double a = s.machiningCoordinates.at(k, 0);
    const double X = s.machiningCoordinates.at(k, 1);
    const double R = s.machiningCoordinates.at(k, 2);
    for (int j = 1; j <= m; ++j) {
      const int row = k * (m + result_layout::kBlockGapRows) + j;
      const double x = outlinePointX(outline, j), y = outlinePointY(outline, j);
      s.placedToolOutline.at(row, 1) = Value::number(a);
      s.placedToolOutline.at(row, 2) = Value::number(x + X);
      s.placedToolOutline.at(row, 3) = Value::number(y + R);
      if (orient == kOrientHorizontal) {
        s.placedToolOutline.at(row, 4) = Value::number(-(x + X));
        s.placedToolOutline.at(row, 5) = Value::number(y + R);
      } else if (orient == kOrientVertical) {
        // Flank 2 at vertical orientation keeps the outline unmirrored and moves it to -R: y = 5
        // with R = 100 gives 105 for flank 1 and -95 here.
        s.placedToolOutline.at(row, 4) = Value::number(x + X);
        s.placedToolOutline.at(row, 5) = Value::number(y - R);
      }
    }
  }
}

void rotateToolAtPasses() {
  auto& s = state();
  const int n = lastPassOf(s);
  const int m = s.cutterTurnedOutline.rows();
  const gear::PointList& outline = s.cutterPlacedOutline;
  if (outline.rows() < m) fail(ErrorNumber::SubscriptRange, "placed outline shorter than the turned one");
  if (s.passTable.empty() || s.passTable.upper1() < n) fail(ErrorNumber::SubscriptRange, "no pass table");
  s.rotatedToolOutline = Array2D(1, chartArrayRows(n, m), 1, 4);
  for (int k = 0; k <= n; ++k) {
    const double phi = (s.passTable.at(k, 0) * kPi) / 180;
    const double travel = s.passTable.at(k, 1), radial = s.passTable.at(k, 2);
    // One angle per pass: its cosine and sine are the same for every point.
    const double cosPhi = vel::cos(phi), sinPhi = vel::sin(phi);
    for (int j = 1; j <= m; ++j) {
      const int row = k * (m + result_layout::kBlockGapRows) + j;
      const double u = outlinePointX(outline, j) + travel;
      const double v = outlinePointY(outline, j) + radial;
      const double U = u * cosPhi - v * sinPhi;
      const double V = u * sinPhi + v * cosPhi;
      s.rotatedToolOutline.at(row, 1) = Value::number(U);
      s.rotatedToolOutline.at(row, 2) = Value::number(V);
      s.rotatedToolOutline.at(row, 3) = Value::number(-U);
      s.rotatedToolOutline.at(row, 4) = Value::number(V);
    }
  }
}

// The outlines and both chart arrays must come from the same passes, since their sizes set the
// ranges written. A finishing chart takes 2 + 2 + 5 + 4 = 13 columns from resCol, a rough one 2 +
// 2 + 2 = 6; a wider block can run into the results beside it.
void writeSingleCutterResults(const Value& colValue, const Value& resColValue, const Value& coordColValue) {
  using namespace result_layout;
  auto& s = state();
  const int col = toInt16(colValue);
  const int resCol = toInt16(resColValue);
  const int coordCol = toInt16(coordColValue);
  const int n = lastPassOf(s);
  const int m = s.cutterOutline.rows();
  const int placedRows = s.cutterPlacedOutline.rows();
  const int chartRows = s.rotatedToolOutline.rows();
  auto setup = documentSheet(kSetupSheet);
  auto coordinates = documentSheet(kCoordinateSheet);

  if (s.isRoughSetup == 0) {
    auto chart = documentSheet(kToothChartSheet);
    setup->cells(setup_row::kComputedTipCount, col)->setValue(Value::number(s.computedTipCount));
    setup->cells(setup_row::kComputedRootCount, col)->setValue(Value::number(s.computedRootCount));
    writeBlock(*coordinates, kCoordinateFirstRow, coordCol, n + 1, 6, s.machiningCoordinates.toValue());
    // effectiveHelixAngle is in radians and the cell takes degrees; the rough branch writes the
    // gear's HelixAngle, already in degrees, unconverted.
    coordinates->cells(kHelixAngleRow, coordCol)
        ->setValue(Value::number((s.effectiveHelixAngle * 180) / kPi));
    writeBlock(*chart, kToothChartFirstRow, resCol, m, 2, s.cutterOutline.toValue());
    writeBlock(*chart, kToothChartFirstRow, resCol + 2, placedRows, 2, s.cutterPlacedOutline.toValue());
    writeBlock(*chart, kToothChartFirstRow, resCol + 4, s.placedToolOutline.rows(), 5,
               Value(s.placedToolOutline));
    writeBlock(*chart, kToothChartFirstRow, resCol + 9, chartRows, 4, Value(s.rotatedToolOutline));
  } else {
    auto chart = documentSheet(kRoughChartSheet);
    writeBlock(*coordinates, kCoordinateFirstRow, coordCol, n + 1, 3, s.machiningCoordinates.toValue());
    coordinates->cells(kHelixAngleRow, coordCol)->setValue(Value::number(workGearOf(s).HelixAngle));
    writeBlock(*chart, kRoughChartFirstRow, resCol, m, 2, s.cutterOutline.toValue());
    writeBlock(*chart, kRoughChartFirstRow, resCol + 2, placedRows, 2, s.cutterPlacedOutline.toValue());
    // Only flank 1 goes to the rough chart: the range is two columns wide.
    writeBlock(*chart, kRoughChartFirstRow, resCol + 4, chartRows, 2, Value(s.rotatedToolOutline));
  }
  setup->select();
}

void writeSingleCutterDiagramFooter() {
  hob::writeCreditFooter(*documentSheet(kSetupSheet), kFooterColumn, kFooterRow, kFooterEndColumn1,
                         kFooterEndColumn2);
  // This selects on whichever sheet is active; within the run that is the set-up sheet, which
  // writeSingleCutterResults selects as its last step.
  application().activeSheet()->range("A1")->select();
}

void runSingleCutterCalculation(int16_t col, int16_t resCol, int16_t coordCol, int16_t orient) {
  auto& s = state();
  unprotectSingleCutterSheets();
  // The pass counts of a finishing set-up belong to the coordinates its
  // command cleared: a run stopped on the way leaves no earlier run's.
  const auto clearPassCounts = [col] {
    if (!isFinishingColumn(col)) return;
    auto setup = documentSheet(kSetupSheet);
    setup
        ->range(*setup->cells(setup_row::kComputedTipCount, col),
                *setup->cells(setup_row::kComputedRootCount, col))
        ->clearContents();
  };
  undoingOnFailure(
      [&] {
        application().setScreenUpdating(false);
        application().setEnableEvents(false);

        readSingleCutterInputs(col);
        buildConvertedGear();
        if (s.isRoughSetup == 0) {
          computeGeneratingSteps();
          computePassCounts(col);
          computeFinishingPasses(orient);
          if (s.reversePasses != 0) reversePassOrder();
        } else {
          computeRootOffsetPasses(orient);
          s.shiftCorrectionMode = kSwitchOff;
        }

        buildToolOutlines(orient);
        if (s.shiftCorrectionMode == kShiftCorrectionAlpha)
          correctToolShiftAlpha(orient);
        else if (s.shiftCorrectionMode == kShiftCorrectionX)
          correctToolShiftX(orient);
        else if (s.shiftCorrectionMode == kShiftCorrectionC)
          correctToolShiftC(orient);

        placeToolAtPasses(orient);
        rotateToolAtPasses();
        writeSingleCutterResults(Value::integer(col), Value::integer(resCol), Value::integer(coordCol));
      },
      clearPassCounts);
  writeSingleCutterDiagramFooter();

  application().setScreenUpdating(true);
  application().setEnableEvents(true);
  protectSingleCutterSheets();

  // Only finishing set-up 1 has a chamfer block on the result sheets; a
  // chamfer asked for by another set-up would overwrite set-up 1's results.
  if (s.chamferSwitch == kSwitchOn && col == setup_column::kFinishing1) {
    if (s.chamferDiameter > s.blankTipDiameter || workGearOf(s).BaseDiameter() > s.chamferDiameter) {
      refuse("面取り発生径が正しくありません。", "面取りのパス作成は中止します。");
    }
    runChamferPathCalculation(col, resCol, coordCol, orient);
  }
}

}  // namespace vel::singlecutter
