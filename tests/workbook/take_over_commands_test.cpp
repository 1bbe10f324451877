// The take-over button macros on the stand-in workbook. The cells that the
// workbook fills by its own formulas (歯厚計算 G and J, ホブ創成図 F19:F22,
// 転位設計諸元計算) are given as values.
#include "workbook/take_over_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hob/chart_output.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "tests/workbook/thickness_sheets.h"

namespace vel::workbook {
namespace {

constexpr const char* kDesign = model::sheet::kShiftDesign.name;
constexpr const char* kProfile = model::sheet::kHobProfile.name;

class TakeOverCommands : public ThicknessSheets {
 protected:
  void call(const char* entry) {
    // Clearing first limits line() and the log searches to this one macro, so whatever the test
    // did to prepare the sheets is not counted.
    session.log().clear();
    session.call(entry);
  }
  std::string activeSheet() { return session.application().activeSheet()->name(); }
  // The pair is row and column, so (1, 1) stands for A1.
  std::pair<int, int> activeCell(const char* name) { return sheet(name).activeCellPosition(); }
  int line(const std::string& text) { return session.log().indexOf(text); }
  void expectCells(const char* name, const std::vector<std::pair<const char*, Value>>& cells) {
    for (const auto& [address, v] : cells) EXPECT_EQ(sheet(name).cell(address), v) << name << "!" << address;
  }
};

// Each write into 調整&NCプログラム出力 runs its handler before it returns; the
// kind's write relabels the block although the active cell is ホブ創成図 A1.
TEST_F(TakeOverCommands, ThicknessSpecGoesToNcOutputAndRelabelsInsideTheKindWrite) {
  auto& hob = sheet(kHob);
  hob.put("C9", Value::text("OBD"));
  hob.put("C10", 0.25);
  hob.put("C11", 0.3);
  hob.put("C12", 3.5);
  call("takeThicknessSpecFromHobGeneration");

  expectCells(kNc, {{"C11", Value::text("OBD")}, {"C12", 0.25}, {"C13", 0.25}, {"C14", 3.5}});
  expectBlock(kNcBlock, {" 現在のOBD", " 狙いのOBD", "\u3000 \u3000ﾎﾞｰﾙ径"}, true);
  const int kind = line("調整&NCプログラム出力!C11.Value=\"OBD\"");
  const int label = line("調整&NCプログラム出力!B12.Value=\" 現在のOBD\"");
  const int current = line("調整&NCプログラム出力!C12.Value=0.25");
  ASSERT_GE(kind, 0);
  EXPECT_EQ(line("Application.EnableEvents=False"), kind + 1);
  EXPECT_GT(label, kind);
  EXPECT_GT(current, label);
  EXPECT_GT(line("調整&NCプログラム出力!C13.Value=0.25"), current);
  EXPECT_EQ(session.log().containing("Application.EnableEvents=False").size(), 4u);
  EXPECT_TRUE(session.log().containing(model::sheet::kHobGeneration.name).empty());
}

TEST_F(TakeOverCommands, GearDataComesFromTheShiftDesignSheet) {
  auto& design = sheet(kDesign);
  design.put("C12", 20.0);
  design.put("C13", 2.5);
  design.put("C14", 15.0);
  // The user left ホブ創成図 on another cell and pressed the button on
  // 転位設計諸元計算.
  sheet(kHob).select();
  sheet(kHob).rangeAt("C6")->select();
  design.select();
  call("takeGearDataFromShiftDesignSheet");

  expectCells(kHob, {{"C6", 2.5}, {"C7", 20.0}, {"C8", 15.0}});
  EXPECT_EQ(design.visible(), model::kSheetHidden);
  EXPECT_EQ(activeSheet(), kHob);
  EXPECT_EQ(activeCell(kHob), std::make_pair(1, 1));
  // The handler ran inside each write and found no change of the kind.
  EXPECT_EQ(line("Application.EnableEvents=False"), line("ホブ創成図!C6.Value=2.5") + 1);
  EXPECT_EQ(session.log().containing("ホブ創成図.Unprotect").size(), 3u);
  EXPECT_TRUE(session.log().containing("!B1").empty());
}

// Everything is read before the first write: a refused input leaves the
// sheets as they were.
TEST_F(TakeOverCommands, GearDataThatIsNoNumberOrAHiddenTargetWritesNothing) {
  struct Case {
    const char* what;
    const char* cell;
    Value value;
    bool hideHob;
  };
  const Case cases[] = {
      {"a text", "C14", Value::text("ねじれ角"), false},
      {"an error value", "C13", Value::error(), false},
      {"ホブ創成図 hidden", "C12", Value::number(20), true},
  };
  auto& design = sheet(kDesign);
  answerFailureNotices();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    design.put("C12", 20.0);
    design.put("C13", 2.5);
    design.put("C14", 15.0);
    design.put(c.cell, c.value);
    sheet(kHob).setVisible(c.hideHob ? model::kSheetHidden : model::kSheetVisible);
    call("takeGearDataFromShiftDesignSheet");
    EXPECT_TRUE(session.log().containing(".Value=").empty());
    EXPECT_EQ(design.visible(), model::kSheetVisible);
    EXPECT_EQ(failureNoticesSinceLastLook(), 1);
  }
}

TEST_F(TakeOverCommands, RecommendedHobDataCapsTheTipRadiusAndCutsItToFourDecimals) {
  struct Case {
    double recommendedTipRadius;  // F22, with C6 = 2: the cap is 0.6
    double tipRadius;             // C22
  };
  const Case cases[] = {
      {0.8, 0.6},         {0.6, 0.6},  // equal keeps F22
      {0.123456, 0.1234}, {0.59999, 0.5999},
      {0.102, 0.102},  // 1019.9999999999999 at 15 digits is 1020: cut to 0.1020
      {0.0, 0.0},
  };
  auto& hob = sheet(kHob);
  hob.put("C6", 2.0);
  hob.put("F19", 2.5);
  hob.put("F20", 3.1416);
  hob.put("F21", 4.5);
  const std::vector<std::pair<const char*, Value>> untouched = {
      {"C24", 1.5}, {"C25", 30.0}, {"C27", 0.1}, {"C28", 10.0}, {"C29", 2.0}};
  for (const auto& [address, v] : untouched) hob.put(address, v);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recommendedTipRadius);
    hob.put("C23", Value::text("あり"));
    hob.put("C26", Value::text("あり"));
    hob.put("F22", c.recommendedTipRadius);
    hob.select();
    hob.rangeAt("F22")->select();
    call("takeRecommendedHobData");
    expectCells(kHob, {{"C19", 2.5},
                       {"C20", 3.1416},
                       {"C21", 4.5},
                       {"C22", c.tipRadius},
                       {"C23", Value::text("なし")},
                       {"C26", Value::text("なし")}});
    expectCells(kHob, untouched);
    EXPECT_EQ(activeCell(kHob), std::make_pair(1, 1));
  }

  // A text among the inputs: nothing is written, and the failure is told.
  hob.put("F21", Value::text("刃丈"));
  answerFailureNotices();
  failureNoticesSinceLastLook();
  call("takeRecommendedHobData");
  EXPECT_TRUE(session.log().containing(".Value=").empty());
  EXPECT_EQ(failureNoticesSinceLastLook(), 1);
}

TEST_F(TakeOverCommands, HobDataGoesToTheProfileSheetInRowOrder) {
  auto& hob = sheet(kHob);
  hob.put("C6", 2.0);
  hob.put("C7", 20.0);
  const std::vector<Value> data = {Value::number(2.5), Value::number(3.1416), Value::number(4.5),
                                   Value::number(0.6), Value::text("あり"),   Value::number(3),
                                   Value::number(30),  Value::text("なし"),   Value::number(0),
                                   Value::number(0),   Value::number(0)};
  for (int i = 0; i < 11; ++i) hob.put(19 + i, 3, data[static_cast<std::size_t>(i)]);
  // ホブ歯形 was last left on another cell, then hidden.
  sheet(kProfile).select();
  sheet(kProfile).rangeAt("D5")->select();
  hob.select();
  sheet(kProfile).setVisible(model::kSheetHidden);
  call("transferHobToProfileSheet");

  auto& profile = sheet(kProfile);
  EXPECT_EQ(profile.cell("D5"), Value::number(2));
  EXPECT_EQ(profile.cell("D6"), Value::number(20));
  std::vector<std::string> written, inRowOrder;
  for (const auto& l : session.log().startingWith("ホブ歯形!D"))
    written.push_back(l.substr(0, l.find(".Value")));
  for (int row = 5; row <= 17; ++row) inRowOrder.push_back("ホブ歯形!D" + std::to_string(row));
  EXPECT_EQ(written, inRowOrder);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(profile.cell(7 + i, 4), data[static_cast<std::size_t>(i)]) << 7 + i;
  EXPECT_EQ(profile.visible(), model::kSheetVisible);
  EXPECT_EQ(activeSheet(), kProfile);
  EXPECT_EQ(activeCell(kProfile), std::make_pair(1, 1));
}

// Each convertible kind reads its own calculator cell: G11 and G12 for the two shift coefficients,
// G13 with J13 for OBD, G15 with J15 for the span. All the inputs differ, so a value taken from
// the wrong row shows up.
class ApplyThickness : public TakeOverCommands {
 protected:
  void SetUp() override {
    TakeOverCommands::SetUp();
    auto& calc = sheet(kCalc);
    calc.put("G11", 0.11);
    calc.put("G12", 0.12);
    calc.put("G13", 45.6);
    calc.put("G15", 21.3);
    calc.put("J13", 3.5);
    calc.put("J15", 3.0);
    // No calculator input is 9, so a cell that still holds 9.0 after a run was not written.
    for (const char* a : {"C10", "C11", "C12"}) sheet(kHob).put(a, 9.0);
  }
  void apply(const Value& kind) {
    // A successful run hides the calculator, so it is shown again before each run and the check
    // that it was hidden stays meaningful.
    sheet(kCalc).setVisible(model::kSheetVisible);
    sheet(kCalc).put("F20", kind);
    call("applyThicknessToHobGeneration");
  }
  void expectSwitchesBack() {
    EXPECT_EQ(session.application().calculation(), model::kCalculationAutomatic);
    EXPECT_TRUE(session.application().enableEvents());
  }
};

TEST_F(ApplyThickness, KindAndValueComeBackFromTheCalculatorWithTheBlockRelabelled) {
  struct Case {
    const char* kind;
    double value;      // C10 and C11
    double parameter;  // C12
    std::vector<std::string> labels;
    bool inUse;
  };
  // The order of the cases matters. The sheet is not reset between them, and each shift
  // coefficient expects the same C12 as the case before it: 3.5 after OBD and 3.0 after the span.
  const Case cases[] = {
      {"OBD", 45.6, 3.5, {"OBD（歯切時）", "OBD（完成）", "ﾎﾞｰﾙ径"}, true},
      {"歯直転位係数", 0.11, 3.5, {" 歯直転位係数（歯切時）", " 歯直転位係数（完成）", ""}, false},
      {"ﾏﾀｷﾞ歯厚",
       21.3,
       3.0,
       {" ﾏﾀｷﾞ歯厚  （歯切時）", " ﾏﾀｷﾞ歯厚  （完成）", "\u3000\u3000 ﾏﾀｷﾞ枚数"},
       true},
      {"軸直転位係数", 0.12, 3.0, {" 軸直転位係数（歯切時）", " 軸直転位係数（完成）", ""}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const int calculations = session.application().calculateCount();
    apply(Value::text(c.kind));
    expectCells(kHob,
                {{"C9", Value::text(c.kind)}, {"C10", c.value}, {"C11", c.value}, {"C12", c.parameter}});
    expectBlock(kHobBlock, c.labels, c.inUse);
    EXPECT_EQ(buttonVisible(), std::string(c.kind) == "OBD");
    EXPECT_EQ(sheet(kCalc).visible(), model::kSheetHidden);
    // The workbook is recalculated exactly once per run, after all the writes.
    EXPECT_EQ(session.application().calculateCount(), calculations + 1);
    expectSwitchesBack();
    EXPECT_EQ(activeSheet(), kHob);
    EXPECT_EQ(activeCell(kHob), std::make_pair(1, 1));
    // Events are off for all its writes: the sheet's handler never runs.
    EXPECT_EQ(session.log().containing("Application.EnableEvents").size(), 2u);
  }
}

TEST_F(ApplyThickness, OverBallWritesInOrder) {
  apply(Value::text("OBD"));
  // The relabelling comes after the kind and before the values. Application.Calculate runs while
  // calculation is still manual (-4135), automatic (-4105) follows, and events come back last,
  // once the sheet is protected again.
  const auto expected =
      joined(joined({"ホブ創成図.Select", "Application.Calculation=-4135", "Application.EnableEvents=False",
                     "ホブ創成図!C9.Select", "ホブ創成図!C9.Value=\"OBD\"", "ホブ創成図.Unprotect"},
                    hobOverBallRelabelLog()),
             {"ホブ創成図!C10.Value=45.6", "ホブ創成図!C11.Value=45.6", "ホブ創成図!C12.Value=3.5",
              "歯厚計算.Visible=0", "Application.Calculate", "Application.Calculation=-4105",
              "ホブ創成図!A1.Select", "ホブ創成図.Protect", "Application.EnableEvents=True"});
  EXPECT_EQ(session.log().lines(), expected);
}

// A kind without a value on the calculator is refused before C9 is written:
// the circular thickness, an emptied kind, any other text. Written alone,
// C9 would have the next recalculation read the old value as that kind.
TEST_F(ApplyThickness, KindWithoutACalculatorValueIsRefusedAndNothingIsWritten) {
  struct Case {
    Value kind;
    const char* message;
  };
  const Case cases[] = {
      {Value::text("ﾋﾟｯﾁ円上円弧歯厚"),
       "歯厚入力選択が ﾋﾟｯﾁ円上円弧歯厚 のときは、ホブ創成図に取り込めません。\r\n処理を中止します。"},
      {Value(), "歯厚入力選択が選ばれていません。\r\n処理を中止します。"},
      {Value::text("歯厚"),
       "歯厚入力選択が 歯厚 のときは、ホブ創成図に取り込めません。\r\n処理を中止します。"},
  };
  sheet(kHob).put("C9", Value::text("OBD"));
  sheet(kHob).protect();
  for (const auto& c : cases) {
    SCOPED_TRACE(toText(c.kind));
    session.user().clearRecords();
    session.user().answer(model::kAnswerOk);
    apply(c.kind);
    const auto& boxes = session.user().messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, c.message);
    EXPECT_EQ(boxes[0].buttons, model::kMsgOk);
    EXPECT_FALSE(boxes[0].title.has_value());
    expectCells(kHob, {{"C9", Value::text("OBD")}, {"C10", 9.0}, {"C11", 9.0}, {"C12", 9.0}});
    EXPECT_TRUE(session.log().containing(".Value=").empty());
    EXPECT_TRUE(session.log().containing("ホブ創成図.Unprotect").empty());
    EXPECT_TRUE(sheet(kHob).isProtected());
    EXPECT_EQ(sheet(kCalc).visible(), model::kSheetVisible);
    expectSwitchesBack();
  }
}

// A failure after the switch to manual calculation would leave every formula
// of the workbook stale: calculation and events are back on.
TEST_F(ApplyThickness, FailureAfterTheSwitchToManualPutsCalculationAndEventsBack) {
  session.user().answer(model::kAnswerOk);
  apply(Value::error());
  EXPECT_EQ(failureNoticesSinceLastLook(), 1);
  EXPECT_TRUE(session.log().contains("Application.Calculation=-4135"));
  expectSwitchesBack();
  expectCells(kHob, {{"C9", Value()}, {"C10", 9.0}});
}

TEST_F(TakeOverCommands, ReturnFromTheCalculatorRewritesItsFooterWithItsHandlerInside) {
  sheet(kHob).setVisible(model::kSheetHidden);
  sheet(kCalc).select();
  call("returnToHobGenerationSheet");

  auto& calc = sheet(kCalc);
  EXPECT_EQ(toText(calc.cell("I20")), hob::kCreditLine);
  EXPECT_EQ(toText(calc.cell("I21")), hob::kCreditLinkLabel);
  EXPECT_EQ(toText(calc.cell("K21")), hob::kCreditLinkAddress);
  EXPECT_TRUE(calc.isProtected());
  EXPECT_EQ(calc.visible(), model::kSheetHidden);
  EXPECT_EQ(sheet(kHob).visible(), model::kSheetVisible);
  EXPECT_EQ(activeSheet(), kHob);
  EXPECT_EQ(activeCell(kHob), std::make_pair(1, 1));
  EXPECT_TRUE(session.application().enableEvents());
  // The footer's first value write runs the calculator's handler, which
  // writes the footer once more with events off.
  const auto credit = session.log().containing("歯厚計算!I20:L20.Value");
  ASSERT_EQ(credit.size(), 4u);  // its own and one in each nested footer
  EXPECT_EQ(line("Application.EnableEvents=False"), line(credit.front()) + 1);

  // Left off by an interrupted run, events are on again at the end.
  sheet(kHob).rangeAt("C5")->select();
  sheet(kCalc).setVisible(model::kSheetVisible);
  sheet(kCalc).select();
  session.application().setEnableEvents(false);
  call("returnToHobGenerationSheet");
  EXPECT_EQ(session.log().lines().back(), "Application.EnableEvents=True");
  EXPECT_TRUE(session.application().enableEvents());
  EXPECT_EQ(activeCell(kHob), std::make_pair(1, 1));
}

}  // namespace
}  // namespace vel::workbook
