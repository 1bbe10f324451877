// The change handlers of the thickness-kind cells of 調整&NCプログラム出力,
// ホブ創成図 and 歯厚計算.
#include "workbook/thickness_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hob/chart_output.h"
#include "host/runtime/convert.h"
#include "tests/workbook/thickness_sheets.h"

namespace vel::workbook {
namespace {

class ThicknessLabels : public ThicknessSheets {};

// The label texts, blanks spelled out: U+0020 unless written \u3000.
TEST_F(ThicknessLabels, EachKindLabelsAndStylesItsBlockOnEachSheet) {
  struct Case {
    const Block* block;
    const char* kind;
    std::vector<std::string> labels;
    bool inUse;
  };
  // Per sheet: from crossed out to in use and back.
  const Case cases[] = {
      {&kNcBlock, "歯直転位係数", {" 現在の歯直転位係数", " 狙いの歯直転位係数", ""}, false},
      {&kNcBlock, "OBD", {" 現在のOBD", " 狙いのOBD", "\u3000 \u3000ﾎﾞｰﾙ径"}, true},
      {&kNcBlock, "ﾏﾀｷﾞ歯厚", {" 現在のﾏﾀｷﾞ歯厚", " 狙いのﾏﾀｷﾞ歯厚", "\u3000\u3000 ﾏﾀｷﾞ枚数"}, true},
      {&kNcBlock, "軸直転位係数", {" 現在の軸直転位係数", " 狙いの軸直転位係数", ""}, false},
      {&kHobBlock, "歯直転位係数", {" 歯直転位係数（歯切時）", " 歯直転位係数（完成）", ""}, false},
      {&kHobBlock, "OBD", {"OBD（歯切時）", "OBD（完成）", "ﾎﾞｰﾙ径"}, true},
      {&kHobBlock,
       "ﾏﾀｷﾞ歯厚",
       {" ﾏﾀｷﾞ歯厚  （歯切時）", " ﾏﾀｷﾞ歯厚  （完成）", "\u3000\u3000 ﾏﾀｷﾞ枚数"},
       true},
      {&kHobBlock, "軸直転位係数", {" 軸直転位係数（歯切時）", " 軸直転位係数（完成）", ""}, false},
      {&kCalcBlock, "歯直転位係数", {"   歯直転位係数", ""}, false},
      {&kCalcBlock, "OBD", {"     OBD", "\u3000 \u3000ﾎﾞｰﾙ径"}, true},
      {&kCalcBlock, "ﾏﾀｷﾞ歯厚", {"     ﾏﾀｷﾞ歯厚", "\u3000\u3000 ﾏﾀｷﾞ枚数"}, true},
      {&kCalcBlock, "軸直転位係数", {"   軸直転位係数", ""}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    session.log().clear();
    session.enter(c.block->sheet, c.block->kindCell, Value::text(c.kind));
    expectBlock(*c.block, c.labels, c.inUse);
    // Only the over-ball kind of ホブ創成図 shows the button; the other
    // sheets leave it alone.
    if (c.block == &kHobBlock)
      EXPECT_EQ(buttonVisible(), std::string(c.kind) == "OBD");
    else
      EXPECT_TRUE(session.log().containing(kButton).empty());
  }
}

TEST_F(ThicknessLabels, OverBallOnHobGenerationWritesInOrder) {
  session.enter(kHob, "C9", Value::text("OBD"));
  const auto expected =
      joined(joined({"ホブ創成図.Select", "ホブ創成図!C9.Select", "ホブ創成図!C9.Value=\"OBD\"",
                     "Application.EnableEvents=False", "ホブ創成図.Unprotect"},
                    hobOverBallRelabelLog()),
             {"ホブ創成図.Protect", "Application.EnableEvents=True"});
  EXPECT_EQ(session.log().lines(), expected);
}

// The circular thickness, an emptied cell and a number name no labelled
// kind: what the last kind wrote stays, the button too.
TEST_F(ThicknessLabels, OtherKindTextsChangeNothing) {
  const Block* blocks[] = {&kNcBlock, &kHobBlock, &kCalcBlock};
  for (const Block* b : blocks) {
    session.enter(b->sheet, b->kindCell, Value::text("OBD"));
    const auto labels = b == &kHobBlock ? std::vector<std::string>{"OBD（歯切時）", "OBD（完成）", "ﾎﾞｰﾙ径"}
                        : b == &kNcBlock
                            ? std::vector<std::string>{" 現在のOBD", " 狙いのOBD", "\u3000 \u3000ﾎﾞｰﾙ径"}
                            : std::vector<std::string>{"     OBD", "\u3000 \u3000ﾎﾞｰﾙ径"};
    for (const Value& other : {Value::text("ﾋﾟｯﾁ円上円弧歯厚"), Value(), Value::number(5)}) {
      session.log().clear();
      session.enter(b->sheet, b->kindCell, other);
      expectBlock(*b, labels, true);
      if (b == &kHobBlock) {
        EXPECT_TRUE(buttonVisible());
      }
      EXPECT_TRUE(session.log().containing("!B1").empty()) << b->sheet;
      EXPECT_TRUE(session.log().containing("Visible").empty()) << b->sheet;
    }
  }
}

TEST_F(ThicknessLabels, ChangeElsewhereOnlyBracketsProtectionButTheCalculatorRewritesItsFooter) {
  for (const auto& [name, address] : {std::pair{kHob, "C5"}, std::pair{kNc, "C12"}}) {
    session.enter(name, address, Value::number(3));
    session.log().clear();
    sheet(name).rangeAt(address)->setValue(Value::number(4));
    const std::vector<std::string> expected = {
        std::string(name) + "!" + address + ".Value=4", "Application.EnableEvents=False",
        std::string(name) + ".Unprotect", std::string(name) + ".Protect", "Application.EnableEvents=True"};
    EXPECT_EQ(session.log().lines(), expected);
  }

  session.enter(kCalc, "C13", Value::number(2));
  EXPECT_EQ(toText(sheet(kCalc).cell("I20")), hob::kCreditLine);
  EXPECT_EQ(toText(sheet(kCalc).cell("I21")), hob::kCreditLinkLabel);
  ASSERT_NE(sheet(kCalc).hyperlinkAt(21, 11), nullptr);
  EXPECT_TRUE(session.log().containing("!B13").empty());
  EXPECT_TRUE(sheet(kCalc).isProtected());
  EXPECT_TRUE(session.application().enableEvents());
}

// A command, a paste or a dialog writes a kind cell while another cell,
// here one of the database list holding a kind text, is active: the labels
// still go under the kind cell, and the active sheet keeps its protection.
TEST_F(ThicknessLabels, KindCellWrittenWhileAnotherCellIsActiveRelabelsItsOwnBlock) {
  struct Case {
    const Block* block;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {&kNcBlock, {" 現在のﾏﾀｷﾞ歯厚", " 狙いのﾏﾀｷﾞ歯厚", "\u3000\u3000 ﾏﾀｷﾞ枚数"}},
      {&kHobBlock, {" ﾏﾀｷﾞ歯厚  （歯切時）", " ﾏﾀｷﾞ歯厚  （完成）", "\u3000\u3000 ﾏﾀｷﾞ枚数"}},
      {&kCalcBlock, {"     ﾏﾀｷﾞ歯厚", "\u3000\u3000 ﾏﾀｷﾞ枚数"}},
  };
  auto& db = sheet(kDb);
  const model::ProtectOptions listProtection = db.protectOptions();
  db.put("B14", Value::text("OBD"));
  db.select();
  db.rangeAt("B14")->select();
  session.log().clear();
  for (const auto& c : cases) {
    sheet(c.block->sheet).rangeAt(c.block->kindCell)->setValue(Value::text("ﾏﾀｷﾞ歯厚"));
    expectBlock(*c.block, c.labels, true);
    if (c.block == &kHobBlock) {
      EXPECT_FALSE(buttonVisible());
    }
  }
  EXPECT_TRUE(db.cell("A15").isEmpty());
  EXPECT_TRUE(db.isProtected());
  EXPECT_EQ(db.protectOptions(), listProtection);
  EXPECT_TRUE(session.log().containing(std::string(kDb) + ".").empty());
}

}  // namespace
}  // namespace vel::workbook
