// The hob tooth-profile sheet on the stand-in workbook: the redraw into the
// shared result block, the chart window, the guide lines, the copy back to
// ホブ創成図 and the chamfer height solver cell.
#include "hob/hob_profile_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "host/runtime/arith.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "tests/hob/worked_hob.h"
#include "tests/support/failure_notice.h"

namespace vel::hob {
namespace {

using hostsim::Session;

constexpr const char* kProfile = model::sheet::kHobProfile.name;
constexpr const char* kGeneration = model::sheet::kHobGeneration.name;
constexpr const char* kResults = model::sheet::kHobResults.name;

class HobProfileSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.bind();
    // The worked hob in D5:D17, in property order.
    const std::vector<Value> inputs = {2.0, 20.0, 2.5,    kPi, 4.5, 0.75, "なし",
                                       0.0, 0.0,  "なし", 0.0, 0.0, 0.0};
    for (int i = 0; i < 13; ++i) profile()->put(5 + i, 4, inputs[static_cast<std::size_t>(i)]);
    profile()->select();
    session.log().clear();
  }
  void TearDown() override {
    EXPECT_TRUE(session.user().unexpected().empty());
    session.tearDown();
  }
  std::shared_ptr<hostsim::Worksheet> profile() { return session.sheet(kProfile); }
  std::shared_ptr<hostsim::Worksheet> generation() { return session.sheet(kGeneration); }
  std::shared_ptr<hostsim::Worksheet> results() { return session.sheet(kResults); }
  int at(const std::string& line) { return session.log().indexOf(line); }
  // Both axes of chart 1 of ホブ歯形: value axis min/max, category axis min/max.
  std::vector<double> axes() {
    auto& chart = profile()->chart(1).chartOf();
    return {chart.axisOf(model::kValueAxis).minimumScale(), chart.axisOf(model::kValueAxis).maximumScale(),
            chart.axisOf(model::kCategoryAxis).minimumScale(),
            chart.axisOf(model::kCategoryAxis).maximumScale()};
  }

  Session session{[](const std::string& name) { return velFindEntry(name.c_str()); }};
};

TEST_F(HobProfileSheetTest, RedrawWritesTheToothGuideLinesAndWindow) {
  results()->put("B100", Value::number(99));  // a longer earlier tooth
  session.call("redrawHobProfile");

  HobProfile hob = testing::workedHob();
  const gear::PointList outline = hob.ToothProfilePoints(5);
  const int last = outline.lastSheetRow(4);
  for (int r = 0; r < outline.rows(); ++r) {
    EXPECT_EQ(results()->cell(4 + r, 2), outline.x(outline.base() + r)) << r;
    EXPECT_EQ(results()->cell(4 + r, 3), outline.y(outline.base() + r)) << r;
  }
  EXPECT_TRUE(results()->cell(last + 1, 2).isEmpty());
  EXPECT_TRUE(results()->cell(100, 2).isEmpty());
  // One block write of exactly the list's rows.
  EXPECT_EQ(
      session.log().startingWith(std::string(kResults) + "!B4:C" + std::to_string(last) + ".Value=").size(),
      1u);

  // Guide lines at ±pi·m/2 from −10·m to 10·m, row 7 the gap.
  const double half = kPi * 2 / 2;
  EXPECT_EQ(profile()->cell(5, 24), Value::number(-half));
  EXPECT_EQ(profile()->cell(5, 25), Value::number(-20));
  EXPECT_EQ(profile()->cell(6, 24), Value::number(-half));
  EXPECT_EQ(profile()->cell(6, 25), Value::number(20));
  EXPECT_TRUE(profile()->cell(7, 24).isEmpty());
  EXPECT_TRUE(profile()->cell(7, 25).isEmpty());
  EXPECT_EQ(profile()->cell(8, 24), Value::number(half));
  EXPECT_EQ(profile()->cell(8, 25), Value::number(-20));
  EXPECT_EQ(profile()->cell(9, 24), Value::number(half));
  EXPECT_EQ(profile()->cell(9, 25), Value::number(20));

  // The window from the tooth's extremes.
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (int r = outline.base(); r <= outline.upperRow(); ++r) {
    if (outline.isGap(r)) continue;
    minX = std::min(minX, testing::rowX(outline, r));
    maxX = std::max(maxX, testing::rowX(outline, r));
    minY = std::min(minY, testing::rowY(outline, r));
    maxY = std::max(maxY, testing::rowY(outline, r));
  }
  const ProfileChartBounds b = hobProfileChartBounds(minX, maxX, minY, maxY);
  EXPECT_EQ(axes(), (std::vector<double>{b.yMin, 2 * b.xMax / 1.4 + b.yMin, b.xMin, b.xMax}));

  // The order of the steps, and every sheet protected again.
  const int steps[] = {
      at(std::string(kResults) + ".Unprotect"),
      at(std::string(kResults) + "!B4:C100.ClearContents"),
      at(std::string(kResults) + "!B4:C" + std::to_string(last) + ".Value=<array " +
         std::to_string(outline.rows()) + "x2>"),
      at("ホブ歯形!X5.Value=" + hostsim::valueText(Value::number(-half))),
      at("ホブ歯形!Y9.Value=20"),
      at("ホブ歯形!A1.Select"),
      at(std::string(kResults) + ".Protect"),
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_GE(steps[i], 0) << i;
    if (i > 0) {
      EXPECT_LT(steps[i - 1], steps[i]) << i;
    }
  }
  EXPECT_FALSE(session.log().startingWith("ホブ歯形!M27").empty());  // the footer
  EXPECT_TRUE(results()->isProtected());
  EXPECT_TRUE(profile()->isProtected());
  EXPECT_TRUE(session.log().containing("!failed").empty());
}

TEST_F(HobProfileSheetTest, ChartWindowForSlenderAndWideTeeth) {
  struct Case {
    const char* what;
    double x0, x1, y0, y1;
    std::vector<double> axes;  // value min, value max, category min, category max
  };
  // In the wide case y spans −2 to 5, which asks for 7·1.4 = 9.8 across. The tooth already gives
  // 12, so −6 to 6 stays and the value axis ends at 12/1.4 − 2 = 6.57. The slender case ends at
  // 8/1.4 = 5.71.
  const Case cases[] = {
      // y 0..5 needs 7 across, the tooth gives 2·2: x becomes ⌊−3.5⌋ .. 4.
      {"slender", -1.5, 1.5, 0.2, 4.5, {0, 2 * 4 / 1.4, -4, 4}},
      // Wide: its own x range; only the top of the value axis follows it.
      {"wide", -5.2, 5.2, -1.5, 4.5, {-2, 2 * 6 / 1.4 - 2, -6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two points in the result block are enough, since the scaling works from the extremes it
    // finds there. The entry is called alone, without a redraw.
    results()->put("B4", c.x0);
    results()->put("B5", c.x1);
    results()->put("C4", c.y0);
    results()->put("C5", c.y1);
    session.call("scaleHobProfileChartAxes");
    EXPECT_EQ(axes(), c.axes);
    EXPECT_TRUE(profile()->isProtected());
  }
  EXPECT_TRUE(session.log().containing("!failed").empty());
}

TEST_F(HobProfileSheetTest, CopyBackOnYesWithEventsOff) {
  const std::vector<Value> inputs = {3.0, 14.5, 3.5,    4.7, 6.5,  0.9, "あり",
                                     4.2, 40.0, "あり", 0.1, 10.0, 3.3};
  for (int i = 0; i < 13; ++i) profile()->put(5 + i, 4, inputs[static_cast<std::size_t>(i)]);
  int handlerRuns = 0;
  generation()->setChangeHandler([&handlerRuns](std::shared_ptr<model::Range>) { ++handlerRuns; });
  session.user().answer(model::kAnswerYes);
  session.call("reflectHobProfileToHobGeneration");

  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  const hostsim::MessageBoxRecord& box = session.user().messageBoxes()[0];
  EXPECT_EQ(box.prompt, "内容をホブ創成図へ反映して大丈夫ですか？");
  EXPECT_EQ(box.buttons, model::kMsgYesNoQuestion);
  EXPECT_EQ(box.title, std::optional<std::string>("確認"));

  const char* targets[] = {"C6",  "C7",  "C19", "C20", "C21", "C22", "C23",
                           "C24", "C25", "C26", "C27", "C28", "C29"};
  for (int i = 0; i < 13; ++i)
    EXPECT_EQ(generation()->rangeAt(targets[i])->value(), inputs[static_cast<std::size_t>(i)]) << targets[i];
  EXPECT_EQ(handlerRuns, 0);
  EXPECT_TRUE(generation()->isProtected());
  EXPECT_TRUE(session.log().containing("!failed").empty());
  const int off = at("Application.EnableEvents=False");
  const int on = at("Application.EnableEvents=True");
  EXPECT_LT(off, at("ホブ創成図!C6.Value=3"));
  EXPECT_LT(at("ホブ創成図!C29.Value=3.3"), on);
  EXPECT_LT(on, at("ホブ創成図.Select"));
  EXPECT_FALSE(session.log().startingWith("ホブ歯形!M27").empty());
  EXPECT_EQ(profile()->visible(), model::kSheetHidden);
}

TEST_F(HobProfileSheetTest, NoLeavesHobGenerationAloneButStillLeaves) {
  generation()->put("C6", 2.0);
  generation()->put("C19", 2.5);
  // Module 5 here against 2 on the target sheet, so an unwanted copy would be visible.
  profile()->put("D5", 5.0);
  session.user().answer(model::kAnswerNo);
  session.call("reflectHobProfileToHobGeneration");

  EXPECT_EQ(generation()->cell(6, 3), Value::number(2));
  EXPECT_EQ(generation()->cell(19, 3), Value::number(2.5));
  EXPECT_TRUE(session.log().startingWith("ホブ創成図!C").empty());
  // Answering no skips the event switch too, since nothing is written that could raise an event.
  EXPECT_TRUE(session.log().containing("EnableEvents").empty());
  // Taking the first match with at(0) throws when no footer line was logged, so a missing footer
  // cannot slip through as a negative position.
  const int footer = at(session.log().startingWith("ホブ歯形!M27").at(0));
  EXPECT_LT(footer, at("ホブ創成図.Select"));
  // The target sheet is selected before the profile sheet is hidden, so a visible sheet is active
  // when the user arrives.
  EXPECT_LT(at("ホブ創成図.Select"), at("ホブ歯形.Visible=0"));
  EXPECT_EQ(session.workbook().app().activeSheet()->name(), kGeneration);
}

// No answer is queued, so together with the teardown check this also proves that closing asks no
// question.
TEST_F(HobProfileSheetTest, CloseLeavesWithoutCopying) {
  session.call("closeHobProfileSheet");
  EXPECT_TRUE(session.log().startingWith("ホブ創成図!C").empty());
  EXPECT_LT(at(session.log().startingWith("ホブ歯形!M27").at(0)), at("ホブ創成図.Select"));
  EXPECT_EQ(profile()->visible(), model::kSheetHidden);
}

TEST_F(HobProfileSheetTest, ChamferHeightForTheWantedStartDiameter) {
  profile()->put("D11", "あり");
  profile()->put("D13", 40.0);
  // Neither the chamfer height nor the protuberance of the sheet take part.
  profile()->put("D12", 1.0);
  profile()->put("D14", "あり");
  profile()->put("D15", 0.1);
  profile()->put("K11", 42.0);
  generation()->put("C5", 20.0);
  generation()->put("C8", 0.0);
  generation()->put("F10", 0.0);
  session.call("computeChamferHeightOnProfileSheet");

  HobProfile hob = testing::workedHob();
  hob.Chamfer = kSwitchOn;
  hob.ChamferAngle = 40;
  hob.Protuberance = "";
  const double expected = hob.ChamferHeightForStartDiameter(20, 0, 0, 42);
  EXPECT_EQ(profile()->cell(12, 11), Value::number(expected));
  EXPECT_GT(expected, 0);
  EXPECT_LT(at("ホブ歯形.Unprotect"),
            at("ホブ歯形!K12.Value=" + hostsim::valueText(Value::number(expected))));
  EXPECT_TRUE(profile()->isProtected());

  // A text where a number belongs: nothing is written.
  session.log().clear();
  generation()->put("F10", "x");
  session.user().answer(model::kAnswerOk);
  session.call("computeChamferHeightOnProfileSheet");
  EXPECT_TRUE(session.log().startingWith("ホブ歯形!K12").empty());
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  EXPECT_TRUE(vel::testing::isFailureNotice(session.user().messageBoxes()[0].prompt));
  EXPECT_TRUE(profile()->isProtected());
}

TEST_F(HobProfileSheetTest, ChamferHeightSwitchesProtectionOnTheProfileSheetWhateverIsActive) {
  profile()->put("D11", "あり");
  profile()->put("D13", 40.0);
  profile()->put("K11", 42.0);
  generation()->put("C5", 20.0);
  generation()->put("C8", 0.0);
  generation()->put("F10", 0.0);
  // Makes the other sheet the active one. The log is cleared afterwards, as the selection itself
  // would break the check below that this sheet does not appear.
  generation()->select();
  session.log().clear();
  session.call("computeChamferHeightOnProfileSheet");

  const std::vector<std::string> writes = session.log().startingWith("ホブ歯形!K12.Value=");
  ASSERT_EQ(writes.size(), 1u);
  // An error or an empty value in K12 would also count as a write, so the type is checked.
  EXPECT_EQ(profile()->cell(12, 11).type(), ValueType::Double);
  EXPECT_LT(at("ホブ歯形.Unprotect"), at(writes[0]));
  EXPECT_LT(at(writes[0]), at("ホブ歯形.Protect"));
  EXPECT_TRUE(profile()->isProtected());
  // The active sheet is only read from; its protection stays on.
  EXPECT_TRUE(generation()->isProtected());
  // Sheet actions such as Protect are logged with a dot after the sheet name, cell writes with an
  // exclamation mark. This search covers the former.
  EXPECT_TRUE(session.log().containing("ホブ創成図.").empty());
  EXPECT_TRUE(session.log().containing("!failed").empty());
}

TEST_F(HobProfileSheetTest, RefusedHobStopsTheRedrawAfterTheClear) {
  results()->put("B50", Value::number(7));
  profile()->put("D10", 1.0);  // tip radius too large for this tooth
  session.user().answer(model::kAnswerOk);
  session.call("redrawHobProfile");

  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  EXPECT_EQ(session.user().messageBoxes()[0].prompt,
            "刃先Rが大きすぎます。\r\n刃先Rを見直して下さい。\r\n描画を中止します。");
  EXPECT_TRUE(results()->cell(50, 2).isEmpty());
  EXPECT_TRUE(results()->isProtected());  // the stop puts back what the run switched
  EXPECT_TRUE(profile()->cell(5, 24).isEmpty());
  EXPECT_TRUE(hobProfileSheetState().profileSheetHob == nullptr);  // the stop resets the module state
}

TEST_F(HobProfileSheetTest, ATextInTheHobInputsStopsBeforeDrawing) {
  profile()->put("D7", "abc");
  session.user().answer(model::kAnswerOk);
  session.call("redrawHobProfile");
  EXPECT_EQ(session.log().startingWith(std::string(kResults) + "!B4:C").size(), 1u);  // the clear only
  EXPECT_TRUE(profile()->cell(5, 24).isEmpty());
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  EXPECT_TRUE(vel::testing::isFailureNotice(session.user().messageBoxes()[0].prompt));
}

}  // namespace
}  // namespace vel::hob
