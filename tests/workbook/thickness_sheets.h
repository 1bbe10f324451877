// The thickness blocks of 調整&NCプログラム出力, ホブ創成図 and 歯厚計算 on the
// stand-in workbook, whose sessions run each sheet's change handler entry
// for the sheet's change event, and what a relabelled block looks like.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "tests/support/failure_notice.h"

namespace vel::workbook {

constexpr const char* kNc = model::sheet::kNcOutput.name;
constexpr const char* kHob = model::sheet::kHobGeneration.name;
constexpr const char* kCalc = model::sheet::kToothThickness.name;
constexpr const char* kDb = model::sheet::kDatabase.name;
constexpr const char* kButton = "CommandButton_obdOnOff";

// RGB(230,184,183), RGB(166,166,166) and black as the host packs them.
constexpr int32_t kInUseFill = 230 + 184 * 256 + 183 * 65536;
constexpr int32_t kGrey = 166 + 166 * 256 + 166 * 65536;
constexpr int32_t kBlack = 0;

// A thickness block as the sheets lay it out.
struct Block {
  const char* sheet;
  const char* kindCell;
  std::vector<const char*> labelCells;  // the last one labels the parameter cell
  const char* parameterCell;
};
const Block kNcBlock{kNc, "C11", {"B12", "B13", "B14"}, "C14"};
const Block kHobBlock{kHob, "C9", {"B10", "B11", "B12"}, "C12"};
const Block kCalcBlock{kCalc, "C12", {"B13", "B14"}, "C14"};

// The log of relabelling ホブ創成図 for "OBD": labels, the parameter row in
// use, then the button.
inline std::vector<std::string> hobOverBallRelabelLog() {
  return {
      "ホブ創成図!B10.Value=\"OBD（歯切時）\"",
      "ホブ創成図!B11.Value=\"OBD（完成）\"",
      "ホブ創成図!B12.Value=\"ﾎﾞｰﾙ径\"",
      "ホブ創成図!C12.Interior.Color=" + std::to_string(kInUseFill),
      "ホブ創成図!C12.Font.Color=0",
      "ホブ創成図!C12.Borders(5).LineStyle=-4142",
      "ホブ創成図!B12.Borders(5).LineStyle=-4142",
      "ホブ創成図.CommandButton_obdOnOff.Visible=True",
  };
}

// a, then b.
inline std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ThicknessSheets : public ::testing::Test {
 protected:
  hostsim::Session session{[](const std::string& n) { return velFindEntry(n.c_str()); }};

  void SetUp() override { session.bind(); }
  void TearDown() override {
    session.tearDown();
    EXPECT_TRUE(session.user().unexpected().empty());
  }

  hostsim::Worksheet& sheet(const char* name) { return *session.sheet(name); }
  // Failure notices from now on are answered OK.
  void answerFailureNotices() {
    session.user().answerWhenAsked(vel::testing::kFailureNotice, model::kAnswerOk);
  }
  // The failure notices shown since the last look.
  int failureNoticesSinceLastLook() {
    const int n = vel::testing::failureNoticesIn(session.user().messageBoxes());
    session.user().clearRecords();
    return n;
  }
  Value format(const Block& b, const char* address, const char* property) {
    auto r = sheet(b.sheet).rangeAt(address);
    return sheet(b.sheet).formatAt(r->row(), r->column(), property);
  }
  bool buttonVisible() { return sheet(kHob).control(kButton).visible(); }

  // The labels and the parameter row's style, in use or crossed out.
  void expectBlock(const Block& b, const std::vector<std::string>& labels, bool inUse) {
    SCOPED_TRACE(b.sheet);
    ASSERT_EQ(labels.size(), b.labelCells.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
      EXPECT_EQ(toText(sheet(b.sheet).cell(b.labelCells[i])), labels[i]) << b.labelCells[i];
    const char* label = b.labelCells.back();
    EXPECT_EQ(format(b, b.parameterCell, "Interior.Color").rawInt(), inUse ? kInUseFill : kGrey);
    EXPECT_EQ(format(b, b.parameterCell, "Font.Color").rawInt(), inUse ? kBlack : kGrey);
    const int diagonal = inUse ? -4142 : 1;
    EXPECT_EQ(format(b, b.parameterCell, "Borders(5).LineStyle").rawInt(), diagonal);
    EXPECT_EQ(format(b, label, "Borders(5).LineStyle").rawInt(), diagonal);
    // The label keeps its own fill and font.
    EXPECT_TRUE(format(b, label, "Interior.Color").isEmpty());
    EXPECT_TRUE(format(b, label, "Font.Color").isEmpty());
    EXPECT_TRUE(sheet(b.sheet).isProtected());
    EXPECT_TRUE(session.application().enableEvents());
  }
};

}  // namespace vel::workbook
