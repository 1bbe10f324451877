// Reading a set-up into the module state, the tool lookup, the refusals and
// the gear converted to the tool's flank angle.
#include "singlecutter/single_cutter_inputs.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gear/profile_shift.h"
#include "host/runtime/convert.h"
#include "tests/singlecutter/cutter_workbook.h"

namespace vel::singlecutter {
namespace {

using testing::CutterWorkbook;
using testing::kOff;
using testing::kOn;
using testing::kSetup;
using testing::kToolName;
using testing::kTools;
using testing::ToolRows;

// The fixture adds nothing of its own; the subclass gives these tests their own suite name, and
// the workbook comes from the base class.
class SingleCutterInputs : public CutterWorkbook {};

// Entries go into column 4 before readSetup(4), because the state holds what the cells contained
// at the time of the reading. Most numbers differ from one another, so a field filled from the
// wrong row tends to show up.
TEST_F(SingleCutterInputs, FinishingSetupFillsTheModuleState) {
  putSetup(12, 4, 0.2);
  putSetup(13, 4, 0.05);
  putSetup(15, 4, 2.0);
  // Halfway between 12 and 13, so rounding half up would give 13 and fail the gashCount check
  // below.
  putSetup(16, 4, 12.5);  // rounds half to even: 12
  putSetup(19, 4, Value::text(kOn));
  putSetup(20, 4, 3.0);
  putSetup(21, 4, 2.0);
  putSetup(22, 4, Value::text(kOn));
  putSetup(23, 4, 0.06);
  putSetup(24, 4, 2.0);
  putSetup(26, 4, 41.0);
  putSetup(33, 4, Value::text("あり（α方向）"));
  readSetup(4);

  auto& s = state();
  ASSERT_NE(s.inputGear, nullptr);
  EXPECT_EQ(s.inputGear->NumberOfTeeth, 20);
  EXPECT_EQ(s.inputGear->NormalModule, 2);
  EXPECT_EQ(s.inputGear->ThicknessKind, "歯直転位係数");
  EXPECT_EQ(s.inputGear->ThicknessValue, 0.2);
  ASSERT_NE(s.inputHob, nullptr);
  EXPECT_EQ(s.inputHob->Module, 2);
  EXPECT_EQ(s.inputHob->PressureAngle, 20);
  EXPECT_EQ(s.inputHob->Addendum, 2.5);
  EXPECT_EQ(s.inputHob->Thickness, kPi);
  EXPECT_EQ(s.inputHob->WholeDepth, 4.5);
  EXPECT_EQ(s.inputHob->TipRadius, 0.75);
  EXPECT_EQ(s.blankTipDiameter, 44);

  // Rows 8 and 9 reach the builder as d6 and d5.
  ASSERT_NE(s.cutterTool, nullptr);
  EXPECT_EQ(s.cutterTool->Kind, "disk_hob");
  EXPECT_EQ(s.cutterTool->TipRadius, 0.5);
  EXPECT_EQ(s.cutterTool->BladeHeight, 5);
  EXPECT_EQ(s.cutterTool->LowerBodyHeight, 10);
  EXPECT_EQ(s.cutterTool->RightOuterX, 15);

  EXPECT_EQ(s.isRoughSetup, 0);
  // Flags are integers here: -1 means set and 0 not set, as with isRoughSetup. Comparing with 1 or
  // true would fail.
  EXPECT_EQ(s.reversePasses, -1);
  EXPECT_EQ(s.stockAllowance, 0.05);
  EXPECT_EQ(s.startCount, 2);
  EXPECT_EQ(s.gashCount, 12);
  EXPECT_EQ(s.manualCountSwitch, kOn);
  EXPECT_EQ(s.manualTipCount, 3);
  EXPECT_EQ(s.manualRootCount, 2);
  EXPECT_EQ(s.tipShiftSwitch, kOn);
  EXPECT_EQ(s.tipShiftAmount, 0.06);
  EXPECT_EQ(s.tipShiftPasses, 2);
  EXPECT_EQ(s.chamferSwitch, kOff);
  EXPECT_EQ(s.chamferDiameter, 41);
  EXPECT_EQ(s.shiftCorrectionMode, "あり（α方向）");
  // Not converted: the calculation works on the objects read.
  EXPECT_EQ(s.convertGearSwitch, kOff);
  // This compares identity, not contents: an equal copy of the input gear or hob would fail.
  EXPECT_EQ(s.workGear, s.inputGear);
  EXPECT_EQ(s.workHob, s.inputHob);
  EXPECT_TRUE(boxes().empty());

  // A second reading in the same session must replace the flag that column 4 left at -1.
  readSetup(3);
  EXPECT_EQ(state().reversePasses, 0);
}

TEST_F(SingleCutterInputs, TipCorrectionValuesCountOnlyWhenSwitchedOn) {
  putSetup(30, 3, 5.0);
  putSetup(31, 3, 0.1);
  // Rows 30 and 31 are filled but row 29 has not been switched on, so the state must hold 0 for
  // both instead of 5 and 0.1.
  readSetup(3);
  EXPECT_EQ(state().tipCorrectionAngle, 0);
  EXPECT_EQ(state().tipCorrectionLength, 0);
  // The two values are not entered again, so the switch alone accounts for the different result.
  putSetup(29, 3, Value::text(kOn));
  readSetup(3);
  EXPECT_EQ(state().tipCorrectionAngle, 5);
  EXPECT_EQ(state().tipCorrectionLength, 0.1);
}

TEST_F(SingleCutterInputs, ToolLookupIsExactAndTakesTheLeftmostName) {
  ToolRows other;
  other.tipRadius = 0.25;
  // The near misses in columns 5 and 6 stand to the left of this exact duplicate, so a lookup that
  // ignored case or character width would stop at one of them once column 4 no longer matches.
  putTool(7, kToolName, other);  // the same name further right
  putTool(5, "sc-1", other);     // differs in case only
  putTool(6, "ＳＣ-1", other);   // full-width letters
  readSetup(3);
  ASSERT_NE(state().cutterTool, nullptr);
  EXPECT_EQ(state().cutterTool->TipRadius, 0.5);
  EXPECT_EQ(call("findSelectedToolColumn"), Value::number(4));

  sheet(kTools).put(3, 4, Value::text("SC-0"));
  // The column number is the telling check: columns 5, 6 and 7 share the tip radius 0.25, so the
  // radius below could not tell them apart.
  EXPECT_EQ(call("findSelectedToolColumn"), Value::number(7));
  readSetup(3);
  EXPECT_EQ(state().cutterTool->TipRadius, 0.25);
}

TEST_F(SingleCutterInputs, UnknownToolIsRefusedWithAMessage) {
  sheet(kSetup).put("M2", Value::text("sc-1"));
  // A name that differs in case alone finds no column, and the lookup reports that as an empty
  // value, not as a number such as 0.
  EXPECT_TRUE(call("findSelectedToolColumn").isEmpty());
  call("readSingleCutterInputs", {Value::integer(3)});
  expectOnlyMessage("選択された工具が工具リストにありません。", "計算を中止します。");
  EXPECT_EQ(state().cutterTool, nullptr);
}

TEST_F(SingleCutterInputs, IncompleteToolDataIsRefused) {
  // Completeness depends on whether a cell is filled, not on its value, so this 0 passes while the
  // emptied cell in row 9 further down is refused.
  sheet(kTools).put(5, 4, 0.0);  // a 0 is data
  readSetup(3);
  EXPECT_NE(state().cutterTool, nullptr);
  EXPECT_TRUE(boxes().empty());

  sheet(kTools).put(9, 4, Value());
  call("readSingleCutterInputs", {Value::integer(3)});
  expectOnlyMessage("工具諸元を全て入力してください。", "計算を中止します。");
  // The stopped run leaves the module state as new.
  EXPECT_EQ(state().cutterTool, nullptr);
  EXPECT_EQ(state().inputGear, nullptr);
}

TEST_F(SingleCutterInputs, StartAndGashCountsMustBePositive) {
  struct Case {
    double starts, gashes;
  };
  // Zero starts, negative gashes and negative starts each come with a valid partner, so either
  // count is enough for a refusal. Zero is refused here, unlike the hand-set pass counts in the
  // next test.
  for (const Case c : {Case{0, 10}, Case{1, -1}, Case{-2, 10}}) {
    // Messages of the previous case must go first, or expectOnlyMessage would find more than one.
    session.user().clearRecords();
    putSetup(15, 3, c.starts);
    putSetup(16, 3, c.gashes);
    call("readSingleCutterInputs", {Value::integer(3)});
    SCOPED_TRACE(c.starts);
    expectOnlyMessage("口数・溝数 を正しく設定してください", "計算を中止します。");
  }
}

// Hand-set pass counts below 0 would move the centre pass or leave passes
// out of the table: refused like the set-up's other counts, but only when
// row 19 asks for them.
TEST_F(SingleCutterInputs, NegativeHandSetPassCountsAreRefused) {
  struct Case {
    const char* sw;
    double tip, root;
    bool refused;
  };
  // Each count is checked by itself: 3 and -1 add up to 2 and are still refused. Zero for both is
  // accepted.
  const Case cases[] = {
      {kOn, -1, 3, true}, {kOn, 3, -1, true}, {kOn, -3, 1, true}, {kOn, 0, 0, false}, {kOff, -1, -2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sw) + " " + std::to_string(c.tip) + " " + std::to_string(c.root));
    session.user().clearRecords();
    putSetup(19, 3, Value::text(c.sw));
    putSetup(20, 3, c.tip);
    putSetup(21, 3, c.root);
    call("readSingleCutterInputs", {Value::integer(3)});
    if (c.refused) {
      expectOnlyMessage("口数・溝数 を正しく設定してください", "計算を中止します。");
      EXPECT_FALSE(state().cutterTool);  // the run ended
    } else {
      EXPECT_TRUE(boxes().empty());
      // The count is stored even with the switch off, so the last case expects -1 in the state.
      EXPECT_EQ(state().manualTipCount, c.tip);
    }
  }
}

TEST_F(SingleCutterInputs, ConversionSwitchBecomesOffUnlessOnForAFinishingSetup) {
  struct Case {
    int col;
    Value text;
  };
  // The text must match exactly: a blank cell, another spelling and a leading space all count as
  // off. The last case has the right text, but column 7 is a rough set-up.
  for (const Case& c : {Case{3, Value()}, Case{3, Value::text("有り")}, Case{3, Value::text(" あり")},
                        Case{7, Value::text(kOn)}}) {
    putSetup(32, c.col, c.text);
    // Column 7 needs a number in its offset list, or the reading would be refused before the
    // switch could be checked.
    sheet(kSetup).put(13, 7, 0.5);
    readSetup(c.col);
    EXPECT_EQ(state().convertGearSwitch, kOff);
    EXPECT_EQ(state().workGear, state().inputGear);
    EXPECT_EQ(state().workHob, state().inputHob);
  }
}

TEST_F(SingleCutterInputs, ConvertedGearAndHobKeepTheRootCircle) {
  // A helical gear with a profile shift, cut by a tool of 18 degrees.
  sheet(testing::kHobSheet).put("C8", 15.0);
  putSetup(12, 3, 0.3);
  sheet(kTools).put(6, 4, 18.0);
  putSetup(32, 3, Value::text(kOn));
  readSetup(3);

  auto& s = state();
  EXPECT_EQ(s.convertGearSwitch, kOn);
  ASSERT_NE(s.workGear, nullptr);
  ASSERT_NE(s.workGear, s.inputGear);
  // Expected values come from the same conversion function, so exact comparison works; the test
  // covers which inputs are passed on, not the formula itself.
  const double mn = toDouble(gear::convertToPressureAngle(2, 20, 15, 18, "mn", 0, 30));
  const double beta = toDouble(gear::convertToPressureAngle(2, 20, 15, 18, "beta", 0, 30));
  const double xn = toDouble(gear::convertToPressureAngle(2, 20, 15, 18, "xn", 0.3, 20));
  EXPECT_EQ(s.workGear->NumberOfTeeth, 20);
  EXPECT_EQ(s.workGear->NormalModule, mn);
  EXPECT_EQ(s.workGear->NormalPressureAngle, 18);
  EXPECT_EQ(s.workGear->HelixAngle, beta);
  EXPECT_EQ(s.workGear->ThicknessKind, "歯直転位係数");
  EXPECT_EQ(s.workGear->ThicknessValue, xn);

  // Computed from the unconverted hob and gear, this is the reference for the last check, which
  // reaches it through the converted values and therefore needs a tolerance.
  const double df = s.inputHob->RootDiameter(20, 15, 0.3);
  EXPECT_EQ(s.rootDiameter, df);
  ASSERT_NE(s.workHob, s.inputHob);
  EXPECT_EQ(s.workHob->Module, mn);
  EXPECT_EQ(s.workHob->PressureAngle, 18);
  // Half the pitch of the new module, just as the input hob of module 2 has the thickness 2 * pi /
  // 2 = pi.
  EXPECT_EQ(s.workHob->Thickness, mn * kPi / 2);
  EXPECT_EQ(s.workHob->WholeDepth, 4.5);
  EXPECT_EQ(s.workHob->TipRadius, 0.75);
  EXPECT_TRUE(s.workHob->Chamfer.empty());
  // The converted hob on the converted gear cuts the same root circle.
  EXPECT_NEAR(s.workHob->RootDiameter(20, beta, s.workGear->NormalProfileShift()), df, 1e-9);
}

TEST_F(SingleCutterInputs, RoughListsAreReadConsecutivelyFromRow13) {
  auto& setup = sheet(kSetup);
  setup.put(12, 7, 0.9);  // finishing rows are not read for a rough set-up
  sheet(testing::kHobSheet).put("F10", 0.1);
  for (int r = 13; r <= 15; ++r) setup.put(r, 7, Value::number(r - 12));          // X: 1, 2, 3
  for (int r = 13; r <= 17; ++r) setup.put(r, 8, Value::number(0.1 * (r - 12)));  // Y: 0.1 .. 0.5
  readSetup(7);

  auto& s = state();
  EXPECT_EQ(s.isRoughSetup, -1);
  EXPECT_EQ(s.inputGear->ThicknessValue, 0.1);
  EXPECT_EQ(s.chamferSwitch, kOff);
  EXPECT_EQ(session.application().activeSheet()->name(), kSetup);
  ASSERT_EQ(s.rootOffsets.lower1(), 0);
  ASSERT_EQ(s.rootOffsets.upper1(), 4);
  const double want[5][2] = {{1, 0.1}, {2, 0.2}, {3, 0.3}, {0, 0.4}, {0, 0.5}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(s.rootOffsets.at(i, 1), want[i][0]) << i;
    EXPECT_NEAR(s.rootOffsets.at(i, 2), want[i][1], 1e-15) << i;
  }

  // A column with a gap beside one without: the table reaches the last
  // number of either column, the last X included.
  setup.put(13, 9, 1.0);
  setup.put(13, 10, 0.5);
  setup.put(14, 10, 0.6);
  setup.put(15, 9, 3.0);
  readSetup(9);
  ASSERT_EQ(s.rootOffsets.upper1(), 2);
  const double rough[3][2] = {{1, 0.5}, {0, 0.6}, {3, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.rootOffsets.at(i, 1), rough[i][0]) << i;
    EXPECT_EQ(s.rootOffsets.at(i, 2), rough[i][1]) << i;
  }
  EXPECT_TRUE(boxes().empty());
}

// What a rough set-up runs is what a saved job keeps of its table: numbers
// below the rows a job keeps, and a blank row inside the table (which would
// run as a pass on the root circle and push the last row out), are refused
// with the cells named, before anything is read into the state.
TEST_F(SingleCutterInputs, RoughListsOutsideTheKeptRowsOrWithABlankRowAreRefused) {
  struct Case {
    const char* name;
    int col;
    std::vector<std::pair<std::string, double>> cells;
    std::string firstLine;  // "" when the list is read
  } cases[] = {
      {"root table one row too long",
       7,
       {{"G13", 1}, {"H13", 0.1}, {"G34", 2}, {"H34", 0.2}},
       "G34 の歯底オフセット座標はデータベースに保存されません。G13:H33 に入力してください。"},
      {"a Y below the root table",
       7,
       {{"G13", 1}, {"H40", 0.3}},
       "H40 の歯底オフセット座標はデータベースに保存されません。G13:H33 に入力してください。"},
      {"rough table one row too long",
       9,
       {{"I13", 1}, {"I81", 2}},
       "I81 の歯底オフセット座標はデータベースに保存されません。I13:J80 に入力してください。"},
      {"a number below the rows the run reads is not the table's", 7, {{"G13", 1}, {"G114", 2}}, ""},
      {"rows down to 80 are the rough table's, blank ones too",
       9,
       {{"I13", 1}, {"I80", 2}, {"J80", 0.2}},
       "I14:J14 が空欄です（歯底オフセット座標の 2 行目）。"},
      {"a blank row inside the root table",
       7,
       {{"G13", 1}, {"H13", 0.1}, {"G15", 3}, {"H15", 0.3}},
       "G14:H14 が空欄です（歯底オフセット座標の 2 行目）。"},
      {"a full rough table", 9, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& setup = sheet(kSetup);
    setup.put("G13:J200", Value());
    if (c.cells.empty())
      for (int r = 13; r <= 80; ++r) setup.put(r, 9, Value::number(r)), setup.put(r, 10, Value::number(0));
    for (const auto& [a, v] : c.cells) setup.put(a, Value::number(v));
    session.user().clearRecords();
    state().rootOffsets = DoubleTable();
    call("readSingleCutterInputs", {Value::integer(static_cast<int16_t>(c.col))});
    if (c.firstLine.empty()) {
      EXPECT_TRUE(boxes().empty());
      EXPECT_FALSE(state().rootOffsets.empty());
    } else {
      expectOnlyMessage(c.firstLine, "計算を中止します。");
      EXPECT_TRUE(state().rootOffsets.empty());
    }
  }
  EXPECT_EQ(state().rootOffsets.upper1(), 67);
}

TEST_F(SingleCutterInputs, RoughListWithoutNumbersIsRefused) {
  // The text makes the column non-empty, yet it holds no number, so the count is 0 and the reading
  // itself has to refuse it.
  sheet(kSetup).put(13, 9, Value::text("abc"));
  call("readSingleCutterInputs", {Value::integer(9)});
  expectOnlyMessage("歯底オフセット座標を入力してください。", "計算を中止します。");
  EXPECT_TRUE(state().rootOffsets.empty());
}

}  // namespace
}  // namespace vel::singlecutter
