// The chart scaling buttons: the window formulas on cases worked by hand,
// and the buttons on the stand-in workbook.
#include "workbook/chart_scaling.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "tests/workbook/chart_workbook.h"

namespace vel::workbook {
namespace {

ErrorNumber failureOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const Failure& e) {
    return e.number();
  }
  ADD_FAILURE() << "no failure";
  return ErrorNumber::InvalidCall;
}

TEST(ChartScalingWindows, FlankChartsSpanTheSameOnBothAxes) {
  struct Case {
    double x1;
    ChartWindow w;  // yMin, yMax, xMin, xMax
  };
  const Case cases[] = {
      // h = 10.15: a = 2*10 + 12 = 32, b = 2*20 + 4 = 44 wins.
      {20.3, {-22, 22, 18, 62}},
      // h = -3.65, Int -4: a = 8 + 12 = 20, b = -16 + 4 = -12.
      {-7.3, {-10, 10, -10, 10}},
      // No numbers in the range: Min gives 0, a = 12, b = 4.
      {0, {-6, 6, -2, 10}},
      // h = 2.5, Int 2: a = 16 beats b = 14.
      {5, {-8, 8, 2, 18}},
      // h = -1.5, Int -2: a = 16, xMin = -4 - 2.
      {-3, {-8, 8, -6, 10}},
  };
  for (const Case& c : cases) EXPECT_EQ(flankChartWindow(c.x1), c.w) << c.x1;
  // b = 2*2e9 + 4 is no 32-bit number.
  EXPECT_EQ(failureOf([] { flankChartWindow(2e9); }), ErrorNumber::Overflow);
}

TEST(ChartScalingWindows, RootRegionAndSingleCutterDiagram) {
  // Root region: yMin = Int(27.5) = 27, yMax = 27 + 2*Int(2.25) + 4 = 35.
  EXPECT_EQ(hobGenerationRootRegionWindow(64, 55), (ChartWindow{27, 35, -4, 4}));
  // Int(45) = 45, 45 + 2*Int(2.6) + 4 = 53.
  EXPECT_EQ(hobGenerationRootRegionWindow(100.4, 90), (ChartWindow{45, 53, -4, 4}));
  // Single-cutter diagram: Int(27.5) - 5 = 22, 22 + 2*Int(4.5) + 10 = 40.
  EXPECT_EQ(hob::singleCutterChartWindow(64, 55), (ChartWindow{22, 40, -9, 9}));
  // Half the height, Int(200000 * 0.25) + 2 = 50002, is no 16-bit number.
  EXPECT_EQ(failureOf([] { hobGenerationRootRegionWindow(200000, 0); }), ErrorNumber::Overflow);
}

TEST(ChartScalingWindows, WholeToothSpace) {
  struct Case {
    const char* what;
    double z, da, d2;
    ChartWindow w;
  };
  const Case cases[] = {
      // half = R16(2 + 2) = 4, H = Int(tan(6 deg) * 32 = 3.36) + 1 = 4; v = 34 - 33 = 1.
      {"no shift", 30, 64, 55, {26, 34, -4, 4}},
      // half = R16(5.5 + 2 = 7.5) = 8, H = Int(tan(22.5 deg) * 25 = 10.36) + 1 = 11;
      // 12..34 lies v = 34 - 26 = 8 above: down by Int(8/3) = 2.
      {"shifted down", 8, 50, 27.5, {10, 32, -11, 11}},
      // z itself is R(C5): 8.5 counts as 8.
      {"z half to even", 8.5, 50, 27.5, {10, 32, -11, 11}},
      // half = R16(4.5 + 2 = 6.5) = 6, not 7; H = Int(0.39) + 1 = 1.
      {"half to even", 200, 50, 31, {14, 26, -6, 6}},
      // half = R16(2.5) = 2, H = Int(tan(6 deg) * 20 = 2.10) + 1 = 3; v = 24 - 21 = 3 stays.
      {"v exactly 3", 30, 40, 38, {18, 24, -3, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(hobGenerationToothSpaceWindow(c.z, c.da, c.d2), c.w) << c.what;
  // H = Int(tan(60 deg) * 50000) + 1 is no 16-bit number.
  EXPECT_EQ(failureOf([] { hobGenerationToothSpaceWindow(3, 100000, 0); }), ErrorNumber::Overflow);
}

TEST(ChartScalingWindows, NoTeethIsADivisionByZero) {
  EXPECT_EQ(failureOf([] { hobGenerationToothSpaceWindow(0, 64, 55); }), ErrorNumber::DivisionByZero);
  // R(0.4) is 0 teeth too.
  EXPECT_EQ(failureOf([] { hobGenerationToothSpaceWindow(0.4, 64, 55); }), ErrorNumber::DivisionByZero);
}

constexpr const char* kHob = model::sheet::kHobGeneration.name;
constexpr const char* kDiagram = model::sheet::kSingleCutterDiagram.name;
constexpr const char* kFlankTables = model::sheet::kToothChart.name;

class ChartScaling : public testing::ChartWorkbook {
 protected:
  void SetUp() override {
    ChartWorkbook::SetUp();
    putInputs();
  }
  void putInputs() {
    auto hob = sheet(kHob);
    hob->put("C5", 8.0);
    hob->put("C13", 64.0);
    hob->put("C14", 55.0);
    hob->put("S11", 27.5);
  }
};

TEST_F(ChartScaling, FlankChartsFromTheSmallestCoordinateOfTheirColumns) {
  auto tables = sheet(kFlankTables);
  tables->put("I4", 25.0);
  tables->put("I5", Value::text("abc"));  // Min skips texts
  tables->put("I9000", 20.3);
  tables->put("AG4", 5.0);
  tables->put("AT10000", -7.3);  // the second area counts as well
  sheet(kDiagram)->select();
  session.log().clear();

  session.call("scaleFlankChart1Axes");
  EXPECT_EQ(bounds(kDiagram, 1, model::kValueAxis), (std::vector<double>{-22, 22}));
  EXPECT_EQ(bounds(kDiagram, 1, model::kCategoryAxis), (std::vector<double>{18, 62}));
  EXPECT_EQ(axisOf(kDiagram, 1, model::kValueAxis).majorUnit(), 5);

  session.call("scaleFlankChart2Axes");
  EXPECT_EQ(bounds(kDiagram, 2, model::kValueAxis), (std::vector<double>{-10, 10}));
  EXPECT_EQ(bounds(kDiagram, 2, model::kCategoryAxis), (std::vector<double>{-10, 10}));
  // Only the active sheet's charts change, between its unprotect and protect.
  for (const auto& l : session.log().lines()) EXPECT_EQ(l.rfind(kDiagram, 0), 0u) << l;
  EXPECT_TRUE(sheet(kDiagram)->isProtected());
}

TEST_F(ChartScaling, DiagramChartsFromTheHobGenerationSheet) {
  sheet(kDiagram)->select();
  session.call("scaleSingleCutterChartAxes");
  EXPECT_EQ(bounds(kDiagram, 1, model::kValueAxis), (std::vector<double>{22, 40}));
  EXPECT_EQ(bounds(kDiagram, 1, model::kCategoryAxis), (std::vector<double>{-9, 9}));

  sheet(kHob)->select();
  session.call("scaleHobGenerationChartAxesToDepth");
  EXPECT_EQ(bounds(kHob, 1, model::kValueAxis), (std::vector<double>{27, 35}));
  EXPECT_EQ(bounds(kHob, 1, model::kCategoryAxis), (std::vector<double>{-4, 4}));

  sheet(kHob)->put("C13", 50.0);
  session.call("scaleHobGenerationChartAxes");
  EXPECT_EQ(bounds(kHob, 1, model::kValueAxis), (std::vector<double>{10, 32}));
  EXPECT_EQ(bounds(kHob, 1, model::kCategoryAxis), (std::vector<double>{-11, 11}));
  EXPECT_TRUE(sheet(kHob)->isProtected());
}

TEST_F(ChartScaling, BadInputLeavesTheChartAsItWas) {
  struct Case {
    const char* what;
    const char* entry;
    const char* cell;  // written on ホブ創成図 first
    Value value;
    const char* active;
  };
  const Case cases[] = {
      {"no teeth", "scaleHobGenerationChartAxes", "C5", Value::number(0), kHob},
      {"teeth as text", "scaleHobGenerationChartAxes", "C5", Value::text("z"), kHob},
      {"root diameter as text", "scaleHobGenerationChartAxes", "S11", Value::text("d2"), kHob},
      {"outside diameter as text", "scaleHobGenerationChartAxesToDepth", "C13", Value::text("da"), kHob},
      {"blank root as text", "scaleSingleCutterChartAxes", "C14", Value::text("df"), kDiagram},
      {"bound out of range", "scaleHobGenerationChartAxesToDepth", "C13", Value::number(1e6), kHob},
      {"sheet without charts", "scaleHobGenerationChartAxes", "C5", Value::number(30),
       model::sheet::kMachiningTime.name},
      {"no second chart", "scaleFlankChart2Axes", "C5", Value::number(30), model::sheet::kZoomCheck.name},
  };
  answerFailureNotices();
  for (const Case& c : cases) {
    putInputs();
    sheet(kHob)->put(c.cell, c.value);
    sheet(c.active)->select();
    setBounds(kHob, 1, model::kValueAxis, 1, 2);
    session.user().clearRecords();
    EXPECT_TRUE(session.call(c.entry).isEmpty()) << c.what;
    EXPECT_EQ(failureNotices(), 1) << c.what;  // told, and nothing else shown
    EXPECT_TRUE(session.log().containing("Axes(").empty()) << c.what;
    EXPECT_TRUE(session.log().containing("Unprotect").empty()) << c.what;
    EXPECT_EQ(bounds(kHob, 1, model::kValueAxis), (std::vector<double>{1, 2})) << c.what;
  }
}

}  // namespace
}  // namespace vel::workbook
