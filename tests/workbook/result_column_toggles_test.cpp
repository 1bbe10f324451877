// The curve switches of the hob generation chart on the stand-in workbook:
// the column widths of the point-table sheet, the series formats of
// "グラフ 1", the order of the host calls and each button group's memory.
#include "workbook/result_column_toggles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/model/model.h"
#include "host/model/workbook_sheets.h"
#include "tests/workbook/chart_workbook.h"

namespace vel::workbook {
namespace {

constexpr const char* kHob = model::sheet::kHobGeneration.name;
constexpr const char* kDiagram = model::sheet::kSingleCutterDiagram.name;
constexpr const char* kResults = model::sheet::kHobResults.name;
const std::string kR = std::string(kResults) + "!";
const std::string kChart = std::string(kHob) + "!グラフ 1.";

class ResultColumnToggles : public testing::ChartWorkbook {
 protected:
  // As a hob generation leaves it for a kind other than "OBD": the diagram,
  // the finished involute, no generated profile, no over-ball curves.
  void SetUp() override {
    ChartWorkbook::SetUp();
    // Only V:W and AB:AK are forced to 0 here. F:G and X:Y keep the 8.22 that the workbook starts
    // with, and together this gives kStart.
    setWidths({{"V3:W3", 0}, {"AB3:AK3", 0}});
    sheet(kHob)->select();
    session.log().clear();
  }
  void setWidths(const std::vector<std::pair<const char*, double>>& widths) {
    auto results = sheet(kResults);
    // The sheet is protected again afterwards because tests check its protection after a run, and
    // the log is cleared so that these calls never appear in an expected sequence.
    results->unprotect();
    for (const auto& [address, w] : widths) results->rangeAt(address)->setColumnWidth(w);
    results->protect();
    session.log().clear();
  }
  // Widths of the first column of F:G, V:W, X:Y, AB (and AJ, AK).
  std::vector<double> widths() {
    auto r = sheet(kResults);
    std::vector<double> out;
    // The numbers are F, G, V, W, X, Y, AB, AI, AJ and AK. kStart and the expected lists rely on
    // this order, so a column added here must be added to each of them.
    for (int column : {6, 7, 22, 23, 24, 25, 28, 35, 36, 37}) out.push_back(r->columnWidthOf(column));
    return out;
  }
  hostsim::LineFormat& line(int series) {
    return sheet(kHob)->chart("グラフ 1").chartOf().series(series).lineFormat();
  }
  const std::vector<std::string>& log() { return session.log().lines(); }
  ResultColumnToggleState& state() { return resultColumnToggleState(); }
};

using Widths = std::vector<double>;
//                         F     G     V     W     X     Y     AB    AI    AJ AK
const Widths kStart = {8.22, 8.22, 0, 0, 8.22, 8.22, 0, 0, 0, 0};

TEST_F(ResultColumnToggles, XYOfTheSingleCutterDiagramTwiceComesBackAndLeavesItsSheetAlone) {
  sheet(kDiagram)->select();
  session.log().clear();
  session.call("toggleHobResultColumnsXY");
  // The whole log is compared, so an Unprotect or Protect of the diagram sheet would fail the
  // test. That sheet gets only the closing A1 selection.
  EXPECT_EQ(log(), (std::vector<std::string>{std::string(kResults) + ".Unprotect", kR + "X3:Y3.ColumnWidth=0",
                                             std::string(kResults) + ".Protect",
                                             std::string(kDiagram) + "!A1.Select"}));
  session.log().clear();
  session.call("toggleHobResultColumnsXY");
  // Entry 0 is the Unprotect, so entry 1 is the width write.
  EXPECT_EQ(log()[1], kR + "X3:Y3.ColumnWidth=8.22");
  EXPECT_EQ(widths(), kStart);

  // Any width but 0 counts as shown.
  setWidths({{"X3:X3", 5}});
  // X is 5 and Y is 8.22 at this point. One press sets both to 0, so the pair is switched as a
  // whole and not column by column.
  session.call("toggleHobResultColumnsXY");
  EXPECT_EQ(sheet(kResults)->columnWidthOf(24), 0);
  EXPECT_EQ(sheet(kResults)->columnWidthOf(25), 0);
}

// The sheet of the chart is protected again with the options it had.
TEST_F(ResultColumnToggles, TheChartsSheetKeepsTheOptionsOfItsProtection) {
  const model::ProtectOptions options{false, true, false, true};
  for (const char* toggle : {"toggleHobResultColumnsXYAndStyle", "toggleHobResultColumnsFG",
                             "toggleHobResultColumnsAB", "toggleHobResultColumnsAB"}) {
    sheet(kHob)->protect(options);
    session.call(toggle);
    EXPECT_TRUE(sheet(kHob)->isProtected()) << toggle;
    EXPECT_EQ(sheet(kHob)->protectOptions(), options) << toggle;
  }
}

TEST_F(ResultColumnToggles, XYWithSeriesWeightTwiceComesBack) {
  session.call("toggleHobResultColumnsXYAndStyle");
  const std::string hob = kHob;
  // The calls are nested: the results sheet is unprotected first and protected last, with the
  // chart sheet opened and closed in between. The FG button nests them the other way round.
  EXPECT_EQ(log(),
            (std::vector<std::string>{std::string(kResults) + ".Unprotect", kR + "X3:Y3.ColumnWidth=0",
                                      hob + ".Unprotect", kChart + "Activate", kChart + "Series(1).Select",
                                      kChart + "Series(1).Line.Weight=0.75", hob + ".Protect",
                                      std::string(kResults) + ".Protect", hob + "!A1.Select"}));
  session.call("toggleHobResultColumnsXYAndStyle");
  EXPECT_EQ(widths(), kStart);
}

TEST_F(ResultColumnToggles, EachButtonGroupRemembersItsOwnSheets) {
  sheet(kDiagram)->select();
  session.call("toggleHobResultColumnsXY");
  sheet(kHob)->select();
  session.call("toggleHobResultColumnsFG");
  EXPECT_EQ(state().singleCutterDiagram.rememberedSheetName, kDiagram);
  EXPECT_EQ(state().hobGeneration.rememberedSheetName, kHob);
  // The library's objects are the host's (on Windows its adapters of the
  // served sheets): by name.
  EXPECT_EQ(state().singleCutterDiagram.hobResultsSheet->name(), kResults);
  EXPECT_EQ(state().hobGeneration.hobResultsSheet->name(), kResults);

  // A stopped run forgets both.
  resetModuleState();
  EXPECT_TRUE(state().singleCutterDiagram.rememberedSheetName.empty());
  EXPECT_EQ(state().hobGeneration.hobResultsSheet, nullptr);
}

TEST_F(ResultColumnToggles, FGSwitchesBetweenDiagramAndGeneratedProfileAndBack) {
  const std::string hob = kHob;
  session.call("toggleHobResultColumnsFG");
  EXPECT_EQ(widths(), (Widths{0, 0, 8.22, 8.22, 8.22, 8.22, 0, 0, 0, 0}));
  EXPECT_EQ(line(1).themeColor(), std::optional<int>(15));
  EXPECT_EQ(log(), (std::vector<std::string>{
                       hob + ".Unprotect", std::string(kResults) + ".Unprotect", kR + "F3:G3.ColumnWidth=0",
                       kR + "V3:W3.ColumnWidth=8.22", kChart + "Activate", kChart + "Series(1).Select",
                       kChart + "Series(1).Line.ForeColor.ObjectThemeColor=15",
                       std::string(kResults) + ".Protect", hob + "!A1.Select", hob + ".Protect"}));

  session.log().clear();
  session.call("toggleHobResultColumnsFG");
  EXPECT_EQ(widths(), kStart);
  // AB3:AK3 is written to 0 although it is already 0 here, so the way back to the diagram does not
  // depend on whether the over-ball curves were shown.
  expectInOrder({kR + "F3:G3.ColumnWidth=8.22", kR + "V3:W3.ColumnWidth=0", kR + "AB3:AK3.ColumnWidth=0",
                 kChart + "Activate", kChart + "Series(1).Line.Weight=0.75", hob + ".Protect"});
  EXPECT_TRUE(sheet(kHob)->isProtected());
  EXPECT_TRUE(sheet(kResults)->isProtected());
}

TEST_F(ResultColumnToggles, ABShowsTheOverBallCurvesStyledAndHidesThemAlone) {
  struct Case {
    const char* what;
    double xWidth;
    int first;  // the first over-ball series
  };
  // With X:Y hidden the over-ball series start one number lower, so the four curves are Series 9
  // to 12 in the first case and 8 to 11 in the second.
  for (const Case& c : {Case{"X:Y shown", 8.22, 9}, Case{"X:Y hidden", 0, 8}}) {
    setWidths({{"X3:Y3", c.xWidth}});
    session.call("toggleHobResultColumnsAB");
    // Pressed from the diagram, the button also hides F:G and shows V:W. AJ and AK stay at 0, and
    // X:Y keeps the width the case gave it.
    EXPECT_EQ(widths(), (Widths{0, 0, 8.22, 8.22, c.xWidth, c.xWidth, 8.22, 8.22, 0, 0})) << c.what;
    EXPECT_EQ(line(1).themeColor(), std::optional<int>(15)) << c.what;
    const int32_t colours[] = {model::rgb(0, 145, 64), model::rgb(0, 149, 141), model::rgb(97, 193, 190),
                               model::rgb(97, 193, 190)};
    // The first curve has no entry, so no dash step is expected for it and its dash style must
    // remain unset. The last two curves share a colour and differ only in their dash, 11 and 10.
    const std::optional<int> dashes[] = {std::nullopt, 10, 11, 10};
    for (int k = 0; k < 4; ++k) {
      const std::string s = kChart + "Series(" + std::to_string(c.first + k) + ")";
      std::vector<std::string> steps = {s + ".Select",
                                        s + ".Line.ForeColor.RGB=" + std::to_string(colours[k])};
      if (dashes[k]) steps.push_back(s + ".Line.DashStyle=" + std::to_string(*dashes[k]));
      steps.push_back(s + ".Line.Weight=0.75");
      expectInOrder(steps);
      EXPECT_EQ(line(c.first + k).dashStyle(), dashes[k]) << c.what << " " << k;
    }
    // The number after the fourth curve, 13 or 12, must not occur in the log: styling stops at
    // four series.
    EXPECT_TRUE(session.log().containing("Series(" + std::to_string(c.first + 4) + ")").empty()) << c.what;
    EXPECT_TRUE(sheet(kHob)->isProtected());
    EXPECT_TRUE(sheet(kResults)->isProtected());

    // Shown, the button hides AB:AI only.
    session.log().clear();
    session.call("toggleHobResultColumnsAB");
    EXPECT_EQ(widths(), (Widths{0, 0, 8.22, 8.22, c.xWidth, c.xWidth, 0, 0, 0, 0})) << c.what;
    EXPECT_TRUE(session.log().containing("Series(").empty()) << c.what;
    EXPECT_EQ(session.log().containing("ColumnWidth"),
              (std::vector<std::string>{kR + "AB3:AI3.ColumnWidth=0"}));
    // The AB presses left F:G hidden and V:W shown. Without this reset the second case would not
    // start from the diagram.
    setWidths({{"F3:G3", 8.22}, {"V3:W3", 0}});  // the start again
  }
}

TEST_F(ResultColumnToggles, AMissingChartStopsAfterWhatWasSet) {
  // 加工時間 has no "グラフ 1": the switch is made, the failure told and
  // the sheets protected again.
  sheet(model::sheet::kMachiningTime.name)->select();
  session.user().answer(model::kAnswerOk);
  EXPECT_TRUE(session.call("toggleHobResultColumnsXYAndStyle").isEmpty());
  EXPECT_EQ(sheet(kResults)->columnWidthOf(24), 0);
  EXPECT_EQ(failureNotices(), 1);
  EXPECT_TRUE(sheet(kResults)->isProtected());
  EXPECT_TRUE(sheet(model::sheet::kMachiningTime.name)->isProtected());
}

}  // namespace
}  // namespace vel::workbook
