// The single-cutter run on the stand-in workbook: the worked gear after a hob
// generation, a "disk_hob" tool, finishing set-up 1 and rough set-up 1.
#include "singlecutter/single_cutter_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "singlecutter/single_cutter_inputs.h"
#include "tests/singlecutter/cutter_workbook.h"

namespace vel::singlecutter {
namespace {

using testing::CutterWorkbook;
using testing::kOff;
using testing::kOn;
using testing::kSetup;

constexpr const char* kCoords = model::sheet::kMachiningCoordinates.name;
constexpr const char* kTooth = model::sheet::kToothChart.name;
constexpr const char* kRough = model::sheet::kRoughChart.name;
// A pass block in the chart arrays takes kM + 2 = 78 rows, 76 points and two empty ones, so this
// count fixes every row number worked out below.
constexpr int kM = 76;  // outline points with 30 arc steps

// Drives the calculation by its entry name, as the workbook would, and then compares two views of
// one run: the cells on the sheets and the arrays left in state(). Most tests call
// runHobGeneration() first, because the run takes its gear from that generation. Later runs in the
// same test work on the same sheets and state, so leftovers from an earlier run are visible and
// some tests rely on them.
class SingleCutterRun : public CutterWorkbook {
 protected:
  void runHobGeneration() { runWorkedHobGeneration(); }
  // Takes the set-up's column, the first chart column, the first coordinate column and the
  // orientation in degrees, all passed as 16-bit integers. In run(3, 2, 2, 90) the set-up is
  // column C and both result blocks start in column B.
  void run(int col, int resCol, int coordCol, int orient) {
    call("runSingleCutterCalculation",
         {Value::integer(static_cast<int16_t>(col)), Value::integer(static_cast<int16_t>(resCol)),
          Value::integer(static_cast<int16_t>(coordCol)), Value::integer(static_cast<int16_t>(orient))});
  }
  double num(const char* s, int r, int c) { return sheet(s).cell(r, c).rawDouble(); }
  bool emptyAt(const char* s, int r, int c) { return sheet(s).cell(r, c).isEmpty(); }
};

// Rows 7.. of a finishing chart block (or 4.. of a rough one) against the
// chart arrays, the gap rows between pass blocks and the end of the block.
void expectChartBlock(hostsim::Worksheet& sheet, int firstRow, int col, const Array2D& a, int columns) {
  // The array counts from 1, so element (1, 1) belongs in the cell (firstRow, col). An ASSERT that
  // fails in here leaves this helper only; the calling test goes on with its next statement.
  for (int i = 1; i <= a.rows(); ++i)
    for (int j = 1; j <= columns; ++j) {
      const Value& v = a.at(i, j);
      const Value cell = sheet.cell(firstRow + i - 1, col + j - 1);
      if (v.isEmpty())
        ASSERT_TRUE(cell.isEmpty()) << i << "," << j;
      else
        ASSERT_DOUBLE_EQ(cell.rawDouble(), v.rawDouble()) << i << "," << j;
    }
  // The block ends at firstRow + a.rows() - 1, so this is the first row after it. A longer earlier
  // run on the same sheet would leave values here.
  for (int j = 0; j < columns; ++j) EXPECT_TRUE(sheet.cell(firstRow + a.rows(), col + j).isEmpty());
}

TEST_F(SingleCutterRun, FinishingSetup1WritesCoordinatesCountsAndCharts) {
  runHobGeneration();
  run(3, 2, 2, 90);
  // A message box means the run was refused, and state() would then hold nothing worth comparing,
  // so the test stops here.
  ASSERT_TRUE(boxes().empty());
  const auto& s = state();
  const int n = s.passTable.upper1();
  // The upper index counts from pass 0: the two counts 13 and 6 give 19, which makes 20 passes in
  // rows 8 to 27.
  ASSERT_EQ(n, 19);
  EXPECT_EQ(num(kSetup, 17, 3), 13);
  EXPECT_EQ(num(kSetup, 18, 3), 6);

  // ｼﾝｸﾞﾙｶｯﾀｰ加工座標 B8:G27, nothing below, and the effective helix angle.
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j < 6; ++j) EXPECT_DOUBLE_EQ(num(kCoords, 8 + i, 2 + j), s.machiningCoordinates.at(i, j));
  EXPECT_TRUE(emptyAt(kCoords, 28, 2));
  EXPECT_DOUBLE_EQ(num(kCoords, 5, 2), (s.effectiveHelixAngle * 180) / kPi);

  // Chart arrays: N = n (m + 2) + m rows, two empty rows between blocks.
  ASSERT_EQ(s.placedToolOutline.rows(), n * (kM + 2) + kM);
  // With n = 19 this is 19 * 78 + 76 = 1558 rows; the last block has no gap rows after it.
  ASSERT_EQ(s.rotatedToolOutline.rows(), n * (kM + 2) + kM);
  // A pass and a point from the middle, so that a wrong block length or start shows up. Passes
  // count from 0 and array rows from 1: 7 * 78 + 40 = 586.
  const int k = 7, j = 40, row = k * (kM + 2) + j;
  const double x = s.cutterTurnedOutline.x(j).rawDouble(), y = s.cutterTurnedOutline.y(j).rawDouble();
  const double X = s.machiningCoordinates.at(k, 1), R = s.machiningCoordinates.at(k, 2);
  // Column 1 repeats the pass's first coordinate on each outline point. At orientation 90 the two
  // flanks share x + X and differ in the sign of R.
  EXPECT_DOUBLE_EQ(s.placedToolOutline.at(row, 1).rawDouble(), s.machiningCoordinates.at(k, 0));
  EXPECT_DOUBLE_EQ(s.placedToolOutline.at(row, 2).rawDouble(), x + X);
  EXPECT_DOUBLE_EQ(s.placedToolOutline.at(row, 3).rawDouble(), y + R);
  EXPECT_DOUBLE_EQ(s.placedToolOutline.at(row, 4).rawDouble(), x + X);
  EXPECT_DOUBLE_EQ(s.placedToolOutline.at(row, 5).rawDouble(), y - R);
  // The pass table holds its angle in degrees. The outline is shifted by the pass's two offsets
  // first and turned about the origin afterwards; the other order would give different points.
  const double phi = (s.passTable.at(k, 0) * kPi) / 180;
  const double u = s.cutterPlacedOutline.x(j).rawDouble() + s.passTable.at(k, 1);
  const double v = s.cutterPlacedOutline.y(j).rawDouble() + s.passTable.at(k, 2);
  EXPECT_DOUBLE_EQ(s.rotatedToolOutline.at(row, 1).rawDouble(), u * std::cos(phi) - v * std::sin(phi));
  EXPECT_DOUBLE_EQ(s.rotatedToolOutline.at(row, 2).rawDouble(), u * std::sin(phi) + v * std::cos(phi));
  EXPECT_DOUBLE_EQ(s.rotatedToolOutline.at(row, 3).rawDouble(), -s.rotatedToolOutline.at(row, 1).rawDouble());
  // Offsets 77 and 78 follow the 76 points of pass 7. Empty cells there break the chart line,
  // which would otherwise join one pass to the next.
  for (int gap : {kM + 1, kM + 2})
    for (int c = 1; c <= 5; ++c) EXPECT_TRUE(s.placedToolOutline.at(k * (kM + 2) + gap, c).isEmpty());

  // The four blocks stand side by side, 2 + 2 + 5 + 4 columns wide from column 2, so they end in
  // column 14.
  auto& tooth = sheet(kTooth);
  expectChartBlock(tooth, 7, 2, s.cutterOutline.array(), 2);
  expectChartBlock(tooth, 7, 4, s.cutterPlacedOutline.array(), 2);
  expectChartBlock(tooth, 7, 6, s.placedToolOutline, 5);
  expectChartBlock(tooth, 7, 11, s.rotatedToolOutline, 4);
  EXPECT_TRUE(tooth.cell(7, 15).isEmpty());  // the chamfer block beside it is not touched
}

TEST_F(SingleCutterRun, SwitchesProtectionAndFooterInTheirOrder) {
  runHobGeneration();
  // Drops the entries of the hob generation, so that its own switching cannot satisfy the expected
  // lines.
  session.log().clear();
  run(3, 2, 2, 90);
  const auto& log = session.log();
  // The same order serves for opening the sheets and for protecting them again.
  const std::string sheets[] = {kSetup, kCoords, kTooth, kRough};
  std::vector<std::string> expected;
  for (const auto& s : sheets) expected.push_back(s + ".Unprotect");
  expected.push_back("Application.ScreenUpdating=False");
  expected.push_back("Application.EnableEvents=False");
  expected.push_back(std::string(kSetup) + "!C17.Value=13");
  expected.push_back(std::string(kSetup) + "!C18.Value=6");
  // The ranges follow from 20 passes: rows 8 to 27 here, and rows 7 to 1564 for the 1558-row chart
  // arrays below.
  expected.push_back(std::string(kCoords) + "!B8:G27.Value=<array 20x6>");
  expected.push_back(std::string(kCoords) + "!B5.Value=0");
  expected.push_back(std::string(kTooth) + "!B7:C82.Value=<array 76x2>");
  expected.push_back(std::string(kTooth) + "!D7:E82.Value=<array 76x2>");
  expected.push_back(std::string(kTooth) + "!F7:J1564.Value=<array 1558x5>");
  expected.push_back(std::string(kTooth) + "!K7:N1564.Value=<array 1558x4>");
  expected.push_back(std::string(kSetup) + ".Select");
  expected.push_back(std::string(kSetup) + "!C34:H34.Merge");
  expected.push_back(std::string(kSetup) + "!A1.Select");
  expected.push_back("Application.ScreenUpdating=True");
  expected.push_back("Application.EnableEvents=True");
  for (const auto& s : sheets) expected.push_back(s + ".Protect");
  int at = -1;
  for (const auto& line : expected) {
    // Each search starts after the previous match, so the lines must occur in this order, though
    // other entries may stand between them. Starting from -1 lets the first search include entry
    // 0.
    const int next = log.indexOf(line, at + 1);
    ASSERT_GT(next, at) << line;
    at = next;
  }
  EXPECT_EQ(log.lines().back(), std::string(kRough) + ".Protect");
  for (const auto& s : sheets) EXPECT_TRUE(sheet(s.c_str()).isProtected()) << s;
}

TEST_F(SingleCutterRun, RefusedToolDataPutsBackSheetsAndSwitches) {
  sheet(testing::kTools).put(9, 4, Value());
  run(3, 2, 2, 90);
  expectOnlyMessage("工具諸元を全て入力してください。", "計算を中止します。");
  EXPECT_TRUE(sheet(kSetup).isProtected());
  EXPECT_TRUE(sheet(kRough).isProtected());
  EXPECT_TRUE(session.application().enableEvents());
  EXPECT_TRUE(session.application().screenUpdating());
  EXPECT_TRUE(emptyAt(kCoords, 8, 2));
}

// Pass counts whose chart arrays would run off the sheet: refused before
// anything is computed or written, like the run's other refusals.
TEST_F(SingleCutterRun, PassCountsBeyondTheSheetAreRefusedBeforeAnyWrite) {
  // Row 19 switches to hand-set counts and rows 20 and 21 hold them. At 78 rows a pass, 20000
  // passes alone need about 1.56 million rows, and an Excel sheet has 1048576.
  putSetup(19, 3, Value::text(kOn));
  putSetup(20, 3, 20000.0);
  putSetup(21, 3, 20000.0);
  run(3, 2, 2, 90);
  expectOnlyMessage("パス数が多すぎるため、計算結果をシートに書き込めません。", "計算を中止します。");
  EXPECT_TRUE(emptyAt(kSetup, 17, 3));
  EXPECT_TRUE(emptyAt(kCoords, 8, 2));
  EXPECT_TRUE(emptyAt(kTooth, 7, 2));
}

TEST_F(SingleCutterRun, OrientationDecidesFlankTwoOfTheChart) {
  runHobGeneration();
  // The order matters: the run at 0 fills the flank 2 cells, so finding them empty after the run
  // at 45 shows that empty elements overwrite old values.
  for (int orient : {0, 45}) {
    run(3, 2, 2, orient);
    const auto& p = state().placedToolOutline;
    // The first point, one inside the first block and the last point of the last block.
    for (int row : {1, 40, p.rows()}) {
      if (orient == 0) {
        EXPECT_DOUBLE_EQ(p.at(row, 4).rawDouble(), -p.at(row, 2).rawDouble());
        EXPECT_DOUBLE_EQ(p.at(row, 5).rawDouble(), p.at(row, 3).rawDouble());
      } else {
        EXPECT_TRUE(p.at(row, 4).isEmpty() && p.at(row, 5).isEmpty());
        // Array row 1 lands in sheet row 7, hence 6 + row; column 9 is the fourth column of the
        // block that starts at column 6.
        EXPECT_TRUE(sheet(kTooth).cell(6 + row, 9).isEmpty());
      }
    }
  }
}

TEST_F(SingleCutterRun, OnePassHandSetStillShowsComputedCountsAndLeavesOldRows) {
  runHobGeneration();
  run(3, 2, 2, 90);
  // Read before the second run, while row 9 still belongs to pass 1 of the 20-pass run.
  const double oldRow9 = num(kCoords, 9, 2);
  putSetup(19, 3, Value::text(kOn));  // hand-set counts 0 and 0: pass 0 only
  run(3, 2, 2, 90);
  ASSERT_EQ(state().passTable.upper1(), 0);
  EXPECT_EQ(state().placedToolOutline.rows(), kM);
  EXPECT_EQ(state().rotatedToolOutline.rows(), kM);
  // The cells show the calculated counts even though the pass table was built from the hand-set
  // ones.
  EXPECT_EQ(num(kSetup, 17, 3), 13);
  EXPECT_EQ(num(kSetup, 18, 3), 6);
  EXPECT_DOUBLE_EQ(num(kCoords, 8, 2), state().machiningCoordinates.at(0, 0));
  // Without the run command's clearing the longer run's rows stay.
  EXPECT_EQ(num(kCoords, 9, 2), oldRow9);
}

TEST_F(SingleCutterRun, FinishingSetup2WritesItsPassesReversed) {
  runHobGeneration();
  run(3, 2, 2, 90);
  // A copy, because the next run refills state(); a reference would compare the second run with
  // itself.
  const DoubleTable one = state().machiningCoordinates;
  run(4, 28, 14, 90);
  const int n = one.upper1();
  // Row 8 holds pass 19 of set-up 1 and row 27 holds pass 0.
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j < 6; ++j) EXPECT_DOUBLE_EQ(num(kCoords, 8 + i, 14 + j), one.at(n - i, j));
  EXPECT_EQ(num(kSetup, 17, 4), 13);
  // The chart blocks keep their distances from the first result column: 28 + 4 = 32 and 28 + 9 =
  // 37, as 6 and 11 follow from 2.
  expectChartBlock(sheet(kTooth), 7, 32, state().placedToolOutline, 5);
  expectChartBlock(sheet(kTooth), 7, 37, state().rotatedToolOutline, 4);
  // The first block of the chart is the last pass of set-up 1.
  EXPECT_DOUBLE_EQ(num(kTooth, 7, 32), one.at(n, 0));
}

TEST_F(SingleCutterRun, RoughSetup1WritesOneFlankAndNoCounts) {
  runHobGeneration();
  putSetup(33, 7, Value::text("あり（X方向）"));  // ignored for a rough set-up
  // Each filled offset row makes one pass, so three rows give an upper index of 2.
  const double offsets[][2] = {{1.5, 0.5}, {1.0, 0.4}, {0.5, 0.2}};
  for (int i = 0; i < 3; ++i) {
    putSetup(13 + i, 7, offsets[i][0]);
    putSetup(13 + i, 8, offsets[i][1]);
  }
  run(7, 2, 27, 90);
  ASSERT_TRUE(boxes().empty());
  const auto& s = state();
  ASSERT_EQ(s.passTable.upper1(), 2);
  EXPECT_EQ(s.shiftCorrectionMode, kOff);
  // A rough set-up has three coordinate columns, 27 to 29, instead of six; column 30 must stay
  // empty.
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_DOUBLE_EQ(num(kCoords, 8 + i, 27 + j), s.machiningCoordinates.at(i, j));
  EXPECT_DOUBLE_EQ(num(kCoords, 8, 27), -90);
  EXPECT_TRUE(emptyAt(kCoords, 8, 30));
  EXPECT_DOUBLE_EQ(num(kCoords, 5, 27), 0);  // the gear's helix angle
  EXPECT_TRUE(emptyAt(kSetup, 17, 7));
  // Rough charts start in row 4, not 7, and take just the first two columns of the rotated
  // outline, so the block ends in column 7.
  auto& rough = sheet(kRough);
  expectChartBlock(rough, 4, 2, s.cutterOutline.array(), 2);
  expectChartBlock(rough, 4, 4, s.cutterPlacedOutline.array(), 2);
  expectChartBlock(rough, 4, 6, s.rotatedToolOutline, 2);
  EXPECT_TRUE(rough.cell(4, 8).isEmpty());
  EXPECT_TRUE(emptyAt(kTooth, 7, 2));
}

TEST_F(SingleCutterRun, CorrectionModesMoveOnlyTheInterferingPasses) {
  runHobGeneration();
  run(3, 2, 2, 90);
  // Copied as the reference for all the later runs, each of which rebuilds the table in state().
  const DoubleTable plain = state().passTable;
  // The trailing blank keeps the text from matching, and the run then behaves as if no correction
  // were chosen.
  putSetup(33, 3, Value::text("あり（X方向） "));  // not one of the three texts
  run(3, 2, 2, 90);
  EXPECT_EQ(state().passTable, plain);
  for (const char* mode : {"あり（X方向）", "あり（α方向）", "あり（C方向）"}) {
    putSetup(33, 3, Value::text(mode));
    run(3, 2, 2, 90);
    const auto& t = state().passTable;
    // Passes 0 to 10 must equal the uncorrected run exactly, while pass 19 must differ; nothing is
    // claimed for 11 to 18.
    for (int i = 0; i <= 10; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(t.at(i, j), plain.at(i, j)) << mode << i;
    EXPECT_NE(t.at(19, 2), plain.at(19, 2)) << mode;
    EXPECT_DOUBLE_EQ(num(kCoords, 27, 4), state().machiningCoordinates.at(19, 2)) << mode;
    // The last block starts at array row 19 * 78 + 1 = 1483, which is sheet row 1489. Column 12 is
    // the second column of the rotated outline.
    const int lastBlockRow = 19 * (kM + 2) + 1;
    EXPECT_DOUBLE_EQ(num(kTooth, 6 + lastBlockRow, 12),
                     state().rotatedToolOutline.at(lastBlockRow, 2).rawDouble());
  }
}

// A correction asked for without the generated tooth (the hob generation
// not run, or its results cleared) says so, and no pass is written.
TEST_F(SingleCutterRun, CorrectionWithoutTheGeneratedProfileIsRefusedBeforeAnyResult) {
  runHobGeneration();
  auto& hobResults = sheet(model::sheet::kHobResults.name);
  hobResults.unprotect();
  hobResults.rangeAt("AN4:AO10000")->clearContents();
  putSetup(33, 3, Value::text("あり（α方向）"));
  run(3, 2, 2, 90);
  expectOnlyMessage("ホブ創成図の創成歯形が無いため、工具シフトを修正できません。", "計算を中止します。");
  EXPECT_TRUE(emptyAt(kCoords, 8, 2));
  EXPECT_TRUE(emptyAt(kTooth, 7, 2));
}

TEST_F(SingleCutterRun, ChamferDiameterOutsideTheToothIsRefusedAfterTheResults) {
  runHobGeneration();
  const std::string refusal = "面取り発生径が正しくありません。";
  putSetup(25, 3, Value::text(kOn));
  putSetup(26, 3, 44.5);  // above the outside diameter 44
  run(3, 2, 2, 90);
  expectOnlyMessage(refusal, "面取りのパス作成は中止します。");
  // The tooth path had already finished: its coordinates are written and the sheets protected
  // again, and just the chamfer columns from H on stay empty.
  EXPECT_FALSE(emptyAt(kCoords, 8, 2));
  EXPECT_TRUE(emptyAt(kCoords, 8, 8));
  EXPECT_TRUE(sheet(kSetup).isProtected());
  EXPECT_TRUE(session.log().contains("Application.EnableEvents=True"));

  // Below the base diameter; then a trailing blank in row 25 runs no chamfer.
  putSetup(26, 3, 37.0);
  // The base diameter is 40 * cos 20 degrees, about 37.59, so 37 lies below it. Boxes add up over
  // the runs, which is why the count is now 2.
  run(3, 2, 2, 90);
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1].prompt, boxes()[0].prompt);
  putSetup(25, 3, Value::text("あり "));
  run(3, 2, 2, 90);
  EXPECT_EQ(boxes().size(), 2u);

  // Set-up 2 has no chamfer block: its switch starts nothing, not even the test.
  putSetup(25, 4, Value::text(kOn));
  putSetup(26, 4, 44.5);
  run(4, 28, 14, 90);
  EXPECT_EQ(boxes().size(), 2u);
  EXPECT_TRUE(emptyAt(kCoords, 8, 8));
}

TEST_F(SingleCutterRun, ClearResultBlockReachesRowsBelowItsArea) {
  auto& coords = sheet(kCoords);
  documentSheet(kCoordinateSheet)->unprotect();
  // Two opposite corners of the area, then one cell below it in a cleared column and one beside
  // that.
  coords.put(8, 2, 1.0);
  coords.put(100, 7, 1.0);
  coords.put(150, 3, 1.0);
  coords.put(150, 8, 1.0);  // outside the columns
  session.log().clear();
  clearResultBlock(*documentSheet(kCoordinateSheet), 8, 100, 2, 7);
  EXPECT_TRUE(coords.cell(8, 2).isEmpty());
  EXPECT_TRUE(coords.cell(100, 7).isEmpty());
  EXPECT_TRUE(coords.cell(150, 3).isEmpty());
  EXPECT_FALSE(coords.cell(150, 8).isEmpty());
  // The area itself goes first, then the same columns from row 101 down to the last filled row,
  // 150.
  EXPECT_EQ(session.log().containing("ClearContents"),
            (std::vector<std::string>{std::string(kCoords) + "!B8:G100.ClearContents",
                                      std::string(kCoords) + "!B101:G150.ClearContents"}));
  session.log().clear();
  clearResultBlock(*documentSheet(kCoordinateSheet), 8, 100, 2, 7);
  // H150 is still filled, yet no second range is cleared: the search for rows below looks at
  // columns B to G alone.
  EXPECT_EQ(session.log().containing("ClearContents").size(), 1u);
}

}  // namespace
}  // namespace vel::singlecutter
