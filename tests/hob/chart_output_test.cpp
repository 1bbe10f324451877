// Chart axes and the credit footer on the stand-in workbook.
#include "hob/chart_output.h"

#include <gtest/gtest.h>

#include "host/model/workbook_sheets.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "tests/support/failure_notice.h"

namespace vel::hob {
namespace {

using hostsim::Session;

class ChartOutput : public ::testing::Test {
 protected:
  void SetUp() override { session.bind(); }
  void TearDown() override {
    EXPECT_TRUE(session.user().unexpected().empty());
    session.tearDown();
  }
  std::shared_ptr<hostsim::Worksheet> hobSheet() { return session.sheet(model::sheet::kHobGeneration.name); }
  // Axis bounds of a chart as {min, max, major unit}.
  static std::vector<double> axis(hostsim::ChartObject& c, int type) {
    auto& a = c.chartOf().axisOf(type);
    return {a.minimumScale(), a.maximumScale(), a.majorUnit()};
  }
  int line(const std::string& l) { return session.log().indexOf(l); }
  // The procedure failed: it said so in one message and wrote nothing else.
  void expectOnlyTheFailureNotice() {
    ASSERT_EQ(session.user().messageBoxes().size(), 1u);
    EXPECT_TRUE(vel::testing::isFailureNotice(session.user().messageBoxes()[0].prompt));
    ASSERT_EQ(session.log().lines().size(), 1u);
    EXPECT_EQ(session.log().lines()[0].rfind("MsgBox(", 0), 0u);
  }
  // Each of `lines` is in the log, after the one before it.
  void expectInOrder(const std::vector<std::string>& lines) {
    int at = -1;
    for (const auto& l : lines) {
      const int next = session.log().indexOf(l, at + 1);
      EXPECT_GT(next, at) << l;
      at = next;
    }
  }

  // Names passed to session.call are resolved with velFindEntry, so the tests go through the
  // library's entry lookup rather than calling the C++ functions directly.
  Session session{[](const std::string& n) { return velFindEntry(n.c_str()); }};
};

TEST(ChartWindowRules, MajorUnitFollowsTheYSpanOnly) {
  struct Case {
    int32_t yMin, yMax;
    int unit;
  };
  // The spans 4 and 5 lie on either side of the change from unit 1 to 2, and 19 and 20 on either
  // side of the change from 2 to 5. The range -5..14 shows that the span counts, not the end
  // values, and an empty span still gets unit 1.
  for (const Case& c : {Case{10, 14, 1}, Case{10, 15, 2}, Case{-5, 14, 2}, Case{0, 20, 5}, Case{3, 3, 1}}) {
    EXPECT_EQ(chartMajorUnit(c.yMin, c.yMax), c.unit) << c.yMin << ".." << c.yMax;
  }
}

TEST(ChartWindowRules, HobGenerationWindow) {
  struct Case {
    const char* what;
    double z, da, d2;
    // Order is y min, y max, x min, x max, with equal spans on both axes. Unless the window is
    // moved, y starts at Int(d2 / 2) - 1: for d2 = 35 that is 17 - 1 = 16, and a half width of 4
    // puts the top at 16 + 8 = 24.
    ChartWindow w;
  };
  const Case cases[] = {
      // Worked gear: k 4, half 4, H = Int(tan 9deg * 22) + 1 = 4, no room to move.
      {"worked", 20, 44, 35, {16, 24, -4, 4}},
      // Many teeth make H 1, so the depth term decides: k 3..7 gives 4, 4, 4, 5, 6.
      {"k=3", 200, 44, 38, {18, 26, -4, 4}},
      {"k=4", 200, 44, 36, {17, 25, -4, 4}},
      {"k=5", 200, 44, 34, {16, 24, -4, 4}},
      {"k=6", 200, 44, 32, {15, 25, -5, 5}},
      {"k=7", 200, 44, 30, {14, 26, -6, 6}},
      // Few teeth: H = 13 wins; 19 mm above the tip moves the window up by 6.
      {"moved", 6, 44, 35, {22, 48, -13, 13}},
      // z is rounded half to even first: 20.5 counts as 20.
      {"z half", 20.5, 44, 35, {16, 24, -4, 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(hobGenerationChartWindow(c.z, c.da, c.d2), c.w) << c.what;
  // H uses the angle 180/z, which has no value for zero teeth, so the call throws instead of
  // returning a window.
  EXPECT_THROW(hobGenerationChartWindow(0, 44, 35), Failure);
}

TEST(ChartWindowRules, SingleCutterWindowIsSquareAndSymmetric) {
  // Height 2*Int(4.5) + 10 = 18 from Int(17.5) - 5.
  EXPECT_EQ(singleCutterChartWindow(44, 35), (ChartWindow{12, 30, -9, 9}));
  // Here Int((100.4 - 90) / 2) = 5, so the height is 2*5 + 10 = 20, starting at 45 - 5 = 40; x
  // gets half the height on each side.
  EXPECT_EQ(singleCutterChartWindow(100.4, 90), (ChartWindow{40, 60, -10, 10}));
}

TEST_F(ChartOutput, SetChartAxesSetsBothAxesBetweenUnprotectAndProtect) {
  // Arguments are the chart's number on the sheet, then y min, y max, x min and x max. The y span
  // of 19 gives the major unit 2 for both axes.
  session.call("setChartAxes", {1.0, 10.0, 29.0, -7.0, 7.0});
  auto& chart = hobSheet()->chart(1);
  EXPECT_EQ(axis(chart, 2), (std::vector<double>{10, 29, 2}));
  EXPECT_EQ(axis(chart, 1), (std::vector<double>{-7, 7, 2}));  // the x span is not consulted
  EXPECT_TRUE(hobSheet()->isProtected());

  // The log names the chart by its own name, which does not have to agree with its number: chart 1
  // is called グラフ 2.
  const std::string c = "ホブ創成図!グラフ 2.Axes(";
  const std::vector<std::string> order = {
      "ホブ創成図.Unprotect",   c + "2).MinimumScale=10", c + "2).MaximumScale=29", c + "2).MajorUnit=2",
      c + "1).MinimumScale=-7", c + "1).MaximumScale=7",  c + "1).MajorUnit=2",     "ホブ創成図.Protect"};
  expectInOrder(order);
}

TEST_F(ChartOutput, SetChartAxesWithAMissingChartChangesNothing) {
  session.log().clear();
  session.user().answer(model::kAnswerOk);
  session.call("setChartAxes", {9.0, 0.0, 10.0, 0.0, 10.0});
  expectOnlyTheFailureNotice();
  EXPECT_TRUE(hobSheet()->isProtected());
}

TEST_F(ChartOutput, HobGenerationChartIsScaledOnItsSheetFromAnotherSheet) {
  auto hob = hobSheet();
  hob->put("C5", Value::number(20));
  hob->put("C13", Value::number(44));
  hob->put("S11", Value::number(35));
  session.sheet(model::sheet::kToothThickness.name)->select();

  session.call("selectAndScaleHobGenerationChart");
  EXPECT_EQ(session.application().active(), hob);
  EXPECT_EQ(axis(hob->chart(1), 2), (std::vector<double>{16, 24, 2}));
  EXPECT_EQ(axis(hob->chart(1), 1), (std::vector<double>{-4, 4, 2}));
  EXPECT_TRUE(hob->isProtected());
}

TEST_F(ChartOutput, ZeroTeethStopsBeforeAnyAxisIsTouched) {
  auto hob = hobSheet();
  hob->put("C5", Value::number(0));
  hob->put("C13", Value::number(44));
  hob->put("S11", Value::number(35));
  const auto before = axis(hob->chart(1), 2);
  session.user().answer(model::kAnswerOk);
  EXPECT_TRUE(session.call("selectAndScaleHobGenerationChart").isEmpty());
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  EXPECT_TRUE(vel::testing::isFailureNotice(session.user().messageBoxes()[0].prompt));
  EXPECT_EQ(axis(hob->chart(1), 2), before);
  EXPECT_TRUE(session.log().containing("Axes(").empty());
  EXPECT_TRUE(hob->isProtected());
}

TEST_F(ChartOutput, SingleCutterChartIsShownSelectedAndScaled) {
  auto hob = hobSheet();
  hob->put("C13", Value::number(44));
  hob->put("C14", Value::number(35));
  auto diagram = session.sheet(model::sheet::kSingleCutterDiagram.name);
  diagram->setVisible(model::kSheetHidden);

  session.call("selectAndScaleSingleCutterChart");
  EXPECT_EQ(diagram->visible(), model::kSheetVisible);
  EXPECT_EQ(session.application().active(), diagram);
  EXPECT_LT(line("ｼﾝｸﾞﾙｶｯﾀｰ創成図.Visible=-1"), line("ｼﾝｸﾞﾙｶｯﾀｰ創成図.Select"));
  EXPECT_EQ(axis(diagram->chart(1), 2), (std::vector<double>{12, 30, 2}));
  EXPECT_EQ(axis(diagram->chart(1), 1), (std::vector<double>{-9, 9, 2}));
}

// The block of one placement: merges, texts, alignment, locks and the link.
void expectCreditBlock(hostsim::Worksheet& s, int col, int row, int end1, int end2) {
  // Looks for a merge with exactly these bounds on a single row; a larger or overlapping area does
  // not count.
  const auto merged = [&](int r, int c1, int c2) {
    for (const auto& m : s.mergedAreas())
      if (m.top == r && m.bottom == r && m.left == c1 && m.right == c2) return true;
    return false;
  };
  // The credit line spans col..end1; the row below is split at end2 into the label, col..end2 - 1,
  // and the link, end2..end1. With 9, 20, 12, 11 the areas are I20:L20, I21:J21 and K21:L21.
  EXPECT_TRUE(merged(row, col, end1));
  EXPECT_TRUE(merged(row + 1, col, end2 - 1));
  EXPECT_TRUE(merged(row + 1, end2, end1));
  EXPECT_EQ(s.cell(row, col), Value::text(kCreditLine));
  EXPECT_EQ(s.cell(row + 1, col), Value::text(kCreditLinkLabel));
  EXPECT_EQ(s.cell(row + 1, end2), Value::text(kCreditLinkAddress));
  EXPECT_EQ(s.formatAt(row, col, "HorizontalAlignment"), Value::longValue(model::kAlignLeft));
  EXPECT_EQ(s.formatAt(row + 1, col, "HorizontalAlignment"), Value::longValue(model::kAlignCenter));
  EXPECT_EQ(s.formatAt(row + 1, end2, "HorizontalAlignment"), Value::longValue(model::kAlignLeft));
  // Locks are checked in the last column of each area, so locking just the first cell of a merge
  // would not pass.
  EXPECT_TRUE(s.isLocked(row, end1));
  EXPECT_TRUE(s.isLocked(row + 1, end2 - 1));
  // The link cells are the only unlocked cells, so the link stays usable.
  for (int c = end2; c <= end1; ++c) EXPECT_FALSE(s.isLocked(row + 1, c));
  const auto* link = s.hyperlinkAt(row + 1, end2);
  // Ends this helper before the pointer is used; the calling test carries on with its next
  // statement.
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->address, kCreditLinkAddress);
  EXPECT_EQ(link->textToDisplay, kCreditLinkAddress);
  EXPECT_TRUE(s.isProtected());
}

TEST_F(ChartOutput, EachPlacementWritesItsBlockOnItsSheet) {
  struct Placement {
    const char* entry;
    const char* sheet;
    int col, row, end1, end2;
  };
  const Placement placements[] = {
      {"writeHobGenerationSheetFooter", model::sheet::kHobGeneration.name, 3, 31, 6, 5},
      {"writeToothThicknessSheetFooter", model::sheet::kToothThickness.name, 9, 20, 12, 11},
      {"writeHobProfileSheetFooter", model::sheet::kHobProfile.name, 13, 27, 17, 15},
      {"writeShiftDesignSheetFooter", model::sheet::kShiftDesign.name, 4, 18, 7, 6},
  };
  for (const Placement& p : placements) {
    SCOPED_TRACE(p.entry);
    auto target = session.sheet(p.sheet);
    target->select();
    session.call(p.entry);
    expectCreditBlock(*target, p.col, p.row, p.end1, p.end2);
  }
}

TEST_F(ChartOutput, FooterSwitchesProtectionOnItsTargetNotOnTheActiveSheet) {
  // The tooth-thickness sheet is written while the hob sheet is active;
  // both start protected.
  session.log().clear();
  session.call("writeToothThicknessSheetFooter");
  expectCreditBlock(*session.sheet(model::sheet::kToothThickness.name), 9, 20, 12, 11);
  EXPECT_TRUE(session.log().containing(model::sheet::kHobGeneration.name).empty());
  EXPECT_EQ(session.log().lines().back(), "歯厚計算.Protect");
  // The steps in order: each format step comes after a fresh Unprotect.
  const std::vector<std::string> order = {"歯厚計算.Unprotect",
                                          "歯厚計算!I20:L20.Merge",
                                          "歯厚計算.Unprotect",
                                          "歯厚計算!I20:L20.Locked=True",
                                          "歯厚計算!I21:J21.Merge",
                                          "歯厚計算.Unprotect",
                                          "歯厚計算!K21:L21.Merge",
                                          "歯厚計算.Unprotect",
                                          "歯厚計算!K21:L21.Locked=False",
                                          "歯厚計算.Protect"};
  expectInOrder(order);
}

TEST_F(ChartOutput, FooterEntryTakesTheSheetObject) {
  auto target = session.sheet(model::sheet::kSettings.name);
  session.call("writeCreditFooter", {Value::object(target), 2.0, 5.0, 6.0, 4.0});
  expectCreditBlock(*target, 2, 5, 6, 4);
  // Not a sheet: the procedure fails, says so and writes nothing.
  session.log().clear();
  session.user().answer(model::kAnswerOk);
  EXPECT_TRUE(
      session.call("writeCreditFooter", {Value::text(model::sheet::kSettings.name), 2.0, 5.0, 6.0, 4.0})
          .isEmpty());
  expectOnlyTheFailureNotice();
}

TEST_F(ChartOutput, SecondLayoutOnANamedSheet) {
  auto target = session.sheet(model::sheet::kToothThickness.name);
  target->select();
  session.call("writeCreditFooterOnActiveSheet", {Value::text(model::sheet::kToothThickness.name), 5.0, 3.0});
  EXPECT_EQ(target->cell("E3"), Value::text(kCreditLine));
  EXPECT_EQ(target->cell("C4"), Value::text(kCreditLinkLabel));
  EXPECT_EQ(target->cell("D4"), Value::text(kCreditLinkAddress));
  EXPECT_EQ(target->formatAt(3, 5, "HorizontalAlignment"), Value::longValue(model::kAlignRight));
  EXPECT_EQ(target->formatAt(4, 3, "HorizontalAlignment"), Value::longValue(model::kAlignRight));
  EXPECT_EQ(target->formatAt(4, 4, "HorizontalAlignment"), Value::longValue(model::kAlignCenter));
  EXPECT_TRUE(target->isLocked(3, 5));
  EXPECT_TRUE(target->isLocked(4, 3));
  EXPECT_FALSE(target->isLocked(4, 4));
  EXPECT_FALSE(target->isLocked(4, 5));
  EXPECT_NE(target->hyperlinkAt(4, 4), nullptr);
  EXPECT_TRUE(target->isProtected());
}

TEST_F(ChartOutput, SecondLayoutSwitchesProtectionOnTheNamedSheetNotOnTheActiveOne) {
  // 歯厚計算 is written while ホブ創成図 is active; both start protected.
  auto target = session.sheet(model::sheet::kToothThickness.name);
  session.log().clear();
  session.call("writeCreditFooterOnActiveSheet", {Value::text(model::sheet::kToothThickness.name), 5.0, 3.0});
  EXPECT_EQ(target->cell("E3"), Value::text(kCreditLine));
  EXPECT_EQ(target->cell("C4"), Value::text(kCreditLinkLabel));
  EXPECT_EQ(target->cell("D4"), Value::text(kCreditLinkAddress));
  EXPECT_FALSE(target->isLocked(4, 4));
  EXPECT_NE(target->hyperlinkAt(4, 4), nullptr);
  EXPECT_TRUE(target->isProtected());
  EXPECT_TRUE(hobSheet()->isProtected());
  EXPECT_TRUE(session.log().containing(model::sheet::kHobGeneration.name).empty());
  // Each format step comes after a fresh Unprotect of the written sheet.
  const std::vector<std::string> order = {
      "歯厚計算.Unprotect",
      "歯厚計算!E3.Value=" + hostsim::valueText(Value::text(kCreditLine)),
      "歯厚計算.Unprotect",
      "歯厚計算!E3.Locked=True",
      "歯厚計算!C4.Value=" + hostsim::valueText(Value::text(kCreditLinkLabel)),
      "歯厚計算.Unprotect",
      "歯厚計算!C4.Locked=True",
      "歯厚計算!D4:E4.Merge",
      "歯厚計算.Unprotect",
      "歯厚計算!D4:E4.Locked=False",
      "歯厚計算.Protect"};
  expectInOrder(order);
  EXPECT_EQ(session.log().lines().back(), "歯厚計算.Protect");
}

TEST_F(ChartOutput, SecondLayoutLeftOfColumnThreeFailsAtTheLabel) {
  // The label lands in column 0: the host refuses it, the credit line
  // stays written, the failure is told and the sheet is protected again.
  auto target = session.sheet(model::sheet::kToothThickness.name);
  target->select();
  session.user().answer(model::kAnswerOk);
  EXPECT_TRUE(
      session
          .call("writeCreditFooterOnActiveSheet", {Value::text(model::sheet::kToothThickness.name), 2.0, 3.0})
          .isEmpty());
  EXPECT_EQ(target->cell("B3"), Value::text(kCreditLine));
  EXPECT_TRUE(target->cell("A4").isEmpty());
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  EXPECT_TRUE(vel::testing::isFailureNotice(session.user().messageBoxes()[0].prompt));
  EXPECT_TRUE(target->isProtected());
}

}  // namespace
}  // namespace vel::hob
