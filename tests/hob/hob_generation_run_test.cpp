// The hob generation run on the stand-in workbook, with the worked gear
// (z 20, mn 2, 20 degrees, spur, xn 0, da 44) and the worked hob.
#include "hob/hob_generation_run.h"

#include <gtest/gtest.h>

#include "gear/profile_shift.h"
#include "gear/thickness_kinds.h"
#include "gear/tooth_thickness.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "tests/hob/worked_hob.h"
#include "tests/support/failure_notice.h"

namespace vel::hob {
namespace {

using hostsim::Session;
using testing::workedHob;

constexpr const char* kGen = model::sheet::kHobGeneration.name;
constexpr const char* kRes = model::sheet::kHobResults.name;

// Mirrors the gear cells that fillWorkedInputs writes, so lists computed straight from this object
// can be compared with the blocks on the result sheet. The two must change together. The tip
// diameter 44 is not part of the gear and is passed to the methods that need it.
gear::ToothThickness workedGear() {
  gear::ToothThickness g;
  g.NumberOfTeeth = 20;
  g.NormalModule = 2;
  g.NormalPressureAngle = 20;
  g.HelixAngle = 0;
  g.ThicknessKind = gear::thickness_kind::kNormalShift;
  g.ThicknessValue = 0;
  return g;
}

// Writes the whole input set, including zeros for the reference circles in S17 and S18. A test
// that changes single inputs must therefore do so after this call, and a second call brings the
// worked case back.
void fillWorkedInputs(hostsim::Worksheet& s) {
  const std::pair<const char*, Value> cells[] = {{"C5", 20.0},
                                                 {"C6", 2.0},
                                                 {"C7", 20.0},
                                                 {"C8", 0.0},
                                                 {"C9", Value::text(gear::thickness_kind::kNormalShift)},
                                                 {"C10", 0.0},
                                                 {"C11", 0.0},
                                                 {"C12", 0.0},
                                                 {"C13", 44.0},
                                                 {"C14", 35.0},
                                                 {"C17", 1.0},
                                                 {"C18", 10.0},
                                                 {"C19", 2.5},
                                                 {"C20", kPi},
                                                 {"C21", 4.5},
                                                 {"C22", 0.75},
                                                 {"C23", Value::text(kSwitchOff)},
                                                 {"C24", 0.0},
                                                 {"C25", 0.0},
                                                 {"C26", Value::text(kSwitchOff)},
                                                 {"C27", 0.0},
                                                 {"C28", 0.0},
                                                 {"C29", 0.0},
                                                 {"S17", 0.0},
                                                 {"S18", 0.0}};
  // Values put this way leave no ".Value=" line in the session log, which is why tests can search
  // the log for writes made by the run itself.
  for (const auto& [a, v] : cells) s.put(a, v);
}

// The block from row 4 holds exactly the list: same values, gaps empty, and
// nothing in the row after it.
void expectBlock(const hostsim::Worksheet& s, int column, const gear::PointList& list) {
  // Comparing an empty list would pass without looking at a single cell, so it is refused here.
  // The assertion leaves this helper only; the calling test goes on with its next block.
  const int n = list.rows();
  ASSERT_GT(n, 0);
  int mismatches = 0;
  // Stops at the start of a row once three mismatches are counted, so a shifted diagram with
  // thousands of rows does not flood the report.
  for (int i = 0; i < n && mismatches < 3; ++i) {
    // The list may start at any base, while its first point belongs in sheet row 4. Row i of the
    // block is therefore list row base + i.
    const int r = list.base() + i;
    for (int k = 0; k < 2; ++k) {
      const Value& want = k == 0 ? list.x(r) : list.y(r);
      const Value got = s.cell(4 + i, column + k);
      // A gap has to arrive as an empty cell, not as 0, which would be a real point at the origin.
      // Numbers are compared without tolerance, because sheet and expectation should come from the
      // same calculation.
      const bool same =
          want.isEmpty() ? got.isEmpty() : (got.isNumeric() && got.rawDouble() == toDouble(want));
      if (!same) {
        ++mismatches;
        ADD_FAILURE() << "column " << column + k << " row " << 4 + i << ": " << hostsim::valueText(got);
      }
    }
  }
  // Catches one row written too many, as well as leftovers of a longer earlier list that the run
  // failed to clear.
  EXPECT_TRUE(s.cell(4 + n, column).isEmpty()) << "row after the list, column " << column;
  EXPECT_TRUE(s.cell(4 + n, column + 1).isEmpty());
}

// Gives each test a bound workbook holding the worked inputs. Tests change cells, run an entry by
// name and then read cells, sheet states and the log. A message box a test expects needs its
// answer queued first, since teardown demands that nothing unexpected was shown.
class HobGenerationRun : public ::testing::Test {
 protected:
  void SetUp() override {
    session.bind();
    fillWorkedInputs(*gen());
  }
  void TearDown() override {
    EXPECT_TRUE(session.user().unexpected().empty());
    session.tearDown();
  }
  std::shared_ptr<hostsim::Worksheet> gen() { return session.sheet(kGen); }
  std::shared_ptr<hostsim::Worksheet> res() { return session.sheet(kRes); }
  double num(const char* a) { return gen()->cell(a).rawDouble(); }
  void run() { session.call("recalculateHobGeneration"); }
  // Lines in this order in the log.
  void expectInOrder(const std::vector<std::string>& lines) {
    // Each search begins behind the previous hit, so other lines may lie between two expected
    // ones. When a line is missing, the position stays where it was and the remaining lines are
    // still checked from there.
    int at = -1;
    for (const auto& l : lines) {
      const int next = session.log().indexOf(l, at + 1);
      EXPECT_GT(next, at) << l;
      if (next >= 0) at = next;
    }
  }

  // Entries are resolved through the library's own lookup, so session.call reaches the same
  // functions as a call by entry name.
  Session session{[](const std::string& n) { return velFindEntry(n.c_str()); }};
};

TEST_F(HobGenerationRun, WorkedGearFillsTheBlocksAndTheSummary) {
  res()->put("AW10000", Value::number(7));  // an old value in the cleared area
  run();
  auto& r = *res();

  // Blocks are two columns wide, x then y, here starting at B. A fresh workedHob() is built for
  // each expectation because drawing an outline normalises fields inside the object.
  expectBlock(r, 2, workedHob().ToothProfilePoints(5));
  expectBlock(r, 4, workedHob().TransverseProfilePoints(5, 0, 0));
  expectBlock(r, 6, workedHob().GenerationDiagramPoints(5, 20, 0, 0, 1, 10));
  const gear::ToothThickness g = workedGear();
  expectBlock(r, 8, g.CirclePoints(44));
  // The pitch circle of the worked gear: 20 teeth times module 2 at helix angle 0 gives 40.
  expectBlock(r, 10, g.CirclePoints(40));
  expectBlock(r, 12, g.CirclePoints(g.BaseDiameter()));
  // 35 is the diameter entered in C14, so this circle follows the input and not a computed gear
  // size.
  expectBlock(r, 14, g.CirclePoints(35));
  expectBlock(r, 16, g.CirclePoints(workedHob().FormDiameter(20, 0, 0)));
  const gear::PointList tooth = workedHob().GeneratedToothPoints(5, 20, 0, 0, 1, 10);
  expectBlock(r, 22, tooth);
  expectBlock(r, 40, tooth);  // the copy the single-cutter correction reads
  // The angle comes back in radians, whereas InvolutePoints takes degrees, hence the conversion in
  // the next call.
  const double psi = gear::computeBaseSpaceWidthAngle(20, 20, 0, 0);
  expectBlock(r, 24, g.InvolutePoints(44, psi * 180 / kPi));
  expectBlock(r, 26, g.ToothCentreLinePoints(44));
  EXPECT_TRUE(r.cell("AW10000").isEmpty());

  // One assignment per block, sized to the list.
  const auto bc = session.log().containing(std::string(kRes) + "!B4:C");
  // The clear is logged as B4:AW10000 and does not match the search text, so a count of one means
  // a single block write.
  ASSERT_EQ(bc.size(), 1u);
  // rfind with position 0 is a prefix test. The last row is 3 + rows because the block starts in
  // row 4; the 40 points of the worked hob end in row 43.
  EXPECT_EQ(bc[0].rfind(std::string(kRes) + "!B4:C" +
                            std::to_string(3 + workedHob().ToothProfilePoints(5).rows()) + ".Value=",
                        0),
            0u);

  // Without chamfer the tip is untouched.
  EXPECT_DOUBLE_EQ(num("S5"), 44);
  // With no chamfer, S6 is the plain tooth thickness at the tip diameter, and the chamfer sizes in
  // S7 and S8 are exactly 0.
  EXPECT_DOUBLE_EQ(num("S6"), g.ThicknessAtDiameter(44));
  EXPECT_EQ(num("S7"), 0);
  EXPECT_EQ(num("S8"), 0);
  EXPECT_EQ(gen()->cell("S9"), Value::text(workedHob().TipZoneBelowBaseCircle(20, 0, 0)));
  EXPECT_DOUBLE_EQ(num("S10"), workedHob().FormDiameter(20, 0, 0));
  EXPECT_NEAR(num("S11"), 35, 1e-12);

  // Switches off around the work, back on after it, the result sheet hidden.
  expectInOrder({"Application.ScreenUpdating=False", std::string(kGen) + ".Unprotect",
                 std::string(kRes) + ".Unprotect", "Application.EnableEvents=False",
                 std::string(kRes) + "!B4:AW10000.ClearContents", "Application.ScreenUpdating=True",
                 std::string(kRes) + ".Protect", "Application.EnableEvents=True",
                 std::string(kGen) + ".Protect", std::string(kRes) + ".Visible=0"});
  // The log shows the order of the switches; these checks confirm the state they leave behind,
  // with both sheets protected and the result sheet hidden.
  EXPECT_TRUE(session.application().enableEvents());
  EXPECT_TRUE(session.application().screenUpdating());
  EXPECT_TRUE(gen()->isProtected());
  EXPECT_TRUE(r.isProtected());
  EXPECT_EQ(r.visible(), model::kSheetHidden);
}

// Height 4.0 and angle 40 in C24 and C25 have to agree with chamferedHob(), from which the
// expected values are computed.
TEST_F(HobGenerationRun, ChamferedHobWritesItsTipValues) {
  gen()->put("C23", Value::text(kSwitchOn));
  gen()->put("C24", Value::number(4.0));
  gen()->put("C25", Value::number(40));
  run();
  const HobProfile h = testing::chamferedHob();
  const double s5 = h.ChamferStartDiameter(20, 0, 0);
  const double s6 = h.ChamferedThicknessAt(20, 0, 0, 44);
  EXPECT_DOUBLE_EQ(num("S5"), s5);
  EXPECT_DOUBLE_EQ(num("S6"), s6);
  // S5 is a diameter, so the radial height of the chamfer is half the difference to the tip
  // diameter 44.
  EXPECT_DOUBLE_EQ(num("S7"), (44 - s5) * 0.5);
  // The chamfer takes material from both flanks, so S8 holds half of the thickness lost at the
  // tip.
  EXPECT_DOUBLE_EQ(num("S8"), (workedGear().ThicknessAtDiameter(44) - s6) / 2);
  // Without a chamfer both sizes would be 0 and the formulas above could still hold, so a positive
  // size proves that the switch took effect.
  EXPECT_GT(num("S7"), 0);
  EXPECT_GT(num("S8"), 0);
}

TEST_F(HobGenerationRun, BallBlocksOnlyForTheOverBallKind) {
  run();
  auto& r = *res();
  // Columns 28 to 35 are AB to AI, the four ball blocks. Width 0 means hidden.
  for (int c = 28; c <= 35; ++c) EXPECT_EQ(r.columnWidthOf(c), 0) << c;
  EXPECT_TRUE(r.cell("AB4").isEmpty());
  EXPECT_FALSE(gen()->control("CommandButton_obdOnOff").visible());

  // The same gear given by its over-ball size: the ball blocks fill. The
  // columns stay hidden; showing them again is the kind switch's business.
  const double dp = 3.5;
  // The size over balls of diameter 3.5 for profile shift 0. Entering it describes the same gear
  // by another measure, so the other results should hardly move.
  const double m = gear::computeOverBallDiameter(20, 2, 20, 0, dp, 0);
  gen()->put("C9", Value::text(gear::thickness_kind::kOverBall));
  gen()->put("C10", Value::number(m));
  gen()->put("C11", Value::number(m));
  gen()->put("C12", Value::number(dp));
  // Drops the lines of the first run, which may touch the ball columns and the button. The two
  // empty searches below then speak for the second run alone.
  session.log().clear();
  run();
  gear::ToothThickness g = workedGear();
  g.ThicknessKind = gear::thickness_kind::kOverBall;
  g.ThicknessValue = m;
  g.MeasureParameter = dp;
  expectBlock(r, 28, g.BallCirclePoints(dp));
  expectBlock(r, 30, g.BallSectionPoints(dp));
  expectBlock(r, 32, g.CirclePoints(g.BallContactDiameter(dp)));
  expectBlock(r, 34, g.InvolutePoints(44, g.BaseSpaceAngleForBall(dp)));
  EXPECT_TRUE(session.log().containing("AB3:AI3").empty());
  EXPECT_TRUE(session.log().containing("CommandButton_obdOnOff").empty());
  // The tolerance is wider than in the first test because the shift is now worked back from the
  // measured size and carries rounding error.
  EXPECT_NEAR(num("S11"), 35, 1e-9);  // xn from the over-ball size is about 0
}

TEST_F(HobGenerationRun, ReferenceCirclesTakeTheSeriesAfterTheShownBlocks) {
  struct Case {
    double s17, s18;
    bool involuteHidden;
    std::vector<std::pair<int, int>> styled;  // series, dash style
  };
  // Dash style 7 marks the circle from S17 and 10 the one from S18. With the usual blocks shown,
  // series 9 is the first free one; hiding the involute block moves both circles down by one, to 8
  // and 9.
  const Case cases[] = {
      {0, 0, false, {}},
      {40, 0, false, {{9, 7}}},
      {0, 38, false, {{9, 10}}},  // the second circle takes the first free series
      {40, 38, false, {{9, 7}, {10, 10}}},
      {40, 38, true, {{8, 7}, {9, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.styled));
    // A session of its own for each case keeps column widths, line styles and log lines of one
    // case out of the next.
    Session s([](const std::string& n) { return velFindEntry(n.c_str()); });
    s.bind();
    fillWorkedInputs(*s.sheet(kGen));
    s.sheet(kGen)->put("S17", Value::number(c.s17));
    s.sheet(kGen)->put("S18", Value::number(c.s18));
    if (c.involuteHidden) {
      s.sheet(kRes)->unprotect();
      // Hides the involute block in X:Y before the run. The run leaves it hidden, which is what
      // frees one series number.
      s.sheet(kRes)->rangeAt("X3:Y3")->setColumnWidth(0);
    }
    s.call("recalculateHobGeneration");
    auto& r = *s.sheet(kRes);
    // Columns 18 and 21 are R and U, the outer columns of the two circle blocks R:S and T:U. A
    // diameter of 0 hides the block, any other gives it width 8.22.
    EXPECT_EQ(r.columnWidthOf(18), c.s17 == 0 ? 0 : 8.22);
    EXPECT_EQ(r.columnWidthOf(21), c.s18 == 0 ? 0 : 8.22);
    const gear::ToothThickness g = workedGear();
    if (c.s17 != 0) expectBlock(r, 18, g.CirclePoints(c.s17));
    if (c.s18 != 0) expectBlock(r, 20, g.CirclePoints(c.s18));

    auto& chart = s.sheet(kGen)->chart("グラフ 1").chartOf();
    EXPECT_EQ(chart.series(1).line()->weight(), 0.75);
    std::vector<std::pair<int, int>> styled;
    for (int k = 2; k <= chart.seriesCount(); ++k) {
      auto& line = static_cast<hostsim::LineFormat&>(*chart.series(k).line());
      if (!line.dashStyle()) continue;
      styled.emplace_back(k, *line.dashStyle());
      EXPECT_EQ(line.themeColor(), 10);
      EXPECT_EQ(line.weight(), 1.5);
    }
    EXPECT_EQ(styled, c.styled);
    // One "Series(" line is there even when no circle is drawn, hence the subtraction. Two circles
    // give 2 times 4 plus that one, 9 lines.
    EXPECT_EQ(s.log().containing("Series(").size() - 1,
              4 * c.styled.size());  // Select and three line sets each
    EXPECT_TRUE(s.user().unexpected().empty());
    s.tearDown();
  }
}

TEST_F(HobGenerationRun, RefreshRedrawsOnlyTheReferenceCircles) {
  // A first full run with diameter 40 puts points into R:S, so there is something that the refresh
  // could wrongly clear or redraw.
  gen()->put("S17", Value::number(40));
  run();
  // A hidden circle keeps its old points.
  gen()->put("S17", Value::number(0));
  gen()->put("S18", Value::number(38));
  const Value r4 = res()->cell("R4");
  const Value b4 = res()->cell("B4");
  // Events are switched off beforehand because a full run would end by switching them on. Finding
  // them still off at the end shows that the refresh leaves this switch to its caller.
  session.application().setEnableEvents(false);
  session.log().clear();

  session.call("refreshReferenceCircles");
  EXPECT_EQ(res()->cell("R4"), r4);
  EXPECT_EQ(res()->columnWidthOf(18), 0);
  expectBlock(*res(), 20, workedGear().CirclePoints(38));
  EXPECT_EQ(res()->cell("B4"), b4);
  // Neither the clear nor the tooth block write may appear; both would start at B4.
  EXPECT_TRUE(session.log().containing("!B4:").empty());
  EXPECT_TRUE(session.log().containing("EnableEvents").empty());
  EXPECT_TRUE(session.log().containing("Visible").empty());
  expectInOrder({"Application.ScreenUpdating=False", std::string(kGen) + ".Unprotect",
                 std::string(kRes) + ".Unprotect", std::string(kRes) + "!T3:U3.ColumnWidth=8.22",
                 "Application.ScreenUpdating=True", std::string(kRes) + ".Protect",
                 std::string(kGen) + ".Protect"});
  EXPECT_FALSE(session.application().enableEvents());
}

TEST_F(HobGenerationRun, RefusalsStopTheRunWithTheSwitchesAsTheyWere) {
  struct Case {
    const char* cell;
    Value value;
    std::string message;
    bool hobToothWritten;
  };
  const Case cases[] = {
      {"C22", 3.0, "刃先Rが大きすぎます。", false},  // the hob check, before any block
      {"C9", Value::text("歯厚"), "歯厚入力選択が正しく有りません。\r\n処理を中止します。", true},  // at D:E
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    Session s([](const std::string& n) { return velFindEntry(n.c_str()); });
    s.bind();
    auto g = s.sheet(kGen);
    auto r = s.sheet(kRes);
    fillWorkedInputs(*g);
    g->put("S11", Value::number(-1));
    r->put("D4", Value::number(99));  // an earlier run's table
    g->put(c.cell, c.value);
    s.user().answer(model::kAnswerOk);

    EXPECT_TRUE(s.call("recalculateHobGeneration").isEmpty());
    ASSERT_EQ(s.user().messageBoxes().size(), 1u);
    EXPECT_EQ(s.user().messageBoxes()[0].prompt.rfind(c.message, 0), 0u);
    EXPECT_EQ(s.user().messageBoxes()[0].buttons, model::kMsgOk);
    EXPECT_FALSE(s.user().messageBoxes()[0].title.has_value());
    EXPECT_TRUE(r->cell("D4").isEmpty());  // cleared before the stop
    EXPECT_EQ(r->cell("B4").isEmpty(), !c.hobToothWritten);
    // The summary goes with the cleared tables.
    EXPECT_TRUE(g->cell("S11").isEmpty());
    // The stop puts back what the run switched.
    EXPECT_TRUE(s.application().enableEvents());
    EXPECT_TRUE(s.application().screenUpdating());
    EXPECT_TRUE(g->isProtected());
    EXPECT_TRUE(r->isProtected());
    EXPECT_EQ(hobGenerationState().generationGear, nullptr);  // the stop reset the module state
    s.tearDown();
  }
}

TEST_F(HobGenerationRun, TextInANumberCellStopsWhileLoading) {
  res()->put("B4", Value::number(5));
  gen()->put("C20", Value::text("pi"));
  session.user().answer(model::kAnswerOk);
  EXPECT_TRUE(session.call("recalculateHobGeneration").isEmpty());
  EXPECT_EQ(res()->cell("B4"), Value::number(5));  // not even cleared
  EXPECT_TRUE(session.log().containing("ClearContents").empty());
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  EXPECT_TRUE(vel::testing::isFailureNotice(session.user().messageBoxes()[0].prompt));
}

TEST_F(HobGenerationRun, AFailureAfterTheClearLeavesNoSummaryAndPutsTheSwitchesBack) {
  // An over-ball kind whose ball is far too small for the gear: the run
  // clears the tables and then fails on the measurement.
  gen()->put("S11", Value::number(60.387));
  gen()->put("S5", Value::number(69.4));
  gen()->put("C9", Value::text(gear::thickness_kind::kOverBall));
  gen()->put("C10", Value::number(0.3));
  res()->put("D4", Value::number(99));
  session.user().answer(model::kAnswerOk);
  EXPECT_TRUE(session.call("recalculateHobGeneration").isEmpty());
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  EXPECT_TRUE(vel::testing::isFailureNotice(session.user().messageBoxes()[0].prompt));
  EXPECT_EQ(session.debugLines().back(), session.user().messageBoxes()[0].prompt);
  EXPECT_TRUE(res()->cell("D4").isEmpty());
  for (const char* a : {"S5", "S6", "S7", "S8", "S9", "S10", "S11"})
    EXPECT_TRUE(gen()->cell(a).isEmpty()) << a;
  EXPECT_TRUE(session.application().enableEvents());
  EXPECT_TRUE(session.application().screenUpdating());
  EXPECT_TRUE(gen()->isProtected());
  EXPECT_TRUE(res()->isProtected());
}

TEST_F(HobGenerationRun, ComputeWithoutLoadedObjectsFails) {
  resetHobGenerationState();
  res()->unprotect();
  session.user().answer(model::kAnswerOk);
  EXPECT_TRUE(session.call("computeHobGeneration").isEmpty());
  EXPECT_TRUE(session.log().containing(".Value=").empty());
  EXPECT_EQ(session.user().messageBoxes().size(), 1u);
}

TEST_F(HobGenerationRun, AShortRunAfterALongOneLeavesNoStaleRows) {
  // 200 teeth and 20 gashes roll a diagram of more than 10000 rows.
  gen()->put("C5", Value::number(200));
  // 200 teeth of module 2 with shift 0 give a pitch diameter of 400, plus twice the module for the
  // tip: 404.
  gen()->put("C13", Value::number(404));
  gen()->put("C18", Value::number(20));
  run();
  auto& r = *res();
  const int longRows = static_cast<int>(workedHob().GenerationDiagramPoints(5, 200, 0, 0, 1, 20).rows());
  // Guards the premise of the test: the last diagram row, rows + 3, has to lie beyond the fixed
  // clear range.
  ASSERT_GT(longRows + 3, kHobGenerationClearLastRow);
  EXPECT_FALSE(r.cell(longRows + 3, 6).isEmpty() && r.cell(longRows + 3, 7).isEmpty());

  fillWorkedInputs(*gen());
  run();
  expectBlock(r, 6, workedHob().GenerationDiagramPoints(5, 20, 0, 0, 1, 10));
  // Starts at the last row of the fixed range, so both the seam and the rows below it are checked.
  for (int row = kHobGenerationClearLastRow; row <= longRows + 3; ++row) {
    ASSERT_TRUE(r.cell(row, 6).isEmpty()) << row;
    ASSERT_TRUE(r.cell(row, 7).isEmpty()) << row;
  }
  // The final clear starts right behind the fixed range and reaches exactly the last row of the
  // long run.
  EXPECT_EQ(session.log().containing("ClearContents").back(),
            std::string(kRes) + "!B10001:AW" + std::to_string(longRows + 3) + ".ClearContents");
}

}  // namespace
}  // namespace vel::hob
