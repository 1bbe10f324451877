// NC settings, the path table, the correction switch and amounts, and the
// point blocks of each path kind, on the stand-in workbook.
#include "nc/nc_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "nc/nc_path_points.h"
#include "nc/nc_state.h"
#include "tests/nc/nc_workbook.h"

namespace vel::nc {
namespace {

using namespace testing;
// Drives the settings reader, the correction prompts and the writers of point blocks by entry name
// on a simulated workbook. Tests put values into cells, call entries, and then look at ncState()
// and at column 2 of the program sheet. The entries share that state: settings are read first,
// then a path's points are loaded, and the writers put their blocks at ncOutputRow and move it on.
// A refusal shows one message and resets the state, which is how the tests tell it from a call
// that merely writes nothing.
constexpr const char* kNotComputed =
    "計算されていないパスがあります。\r\n"
    "必要なパスは全て計算ししてからNCプログラムの作成を実行してください。\r\n"
    "処理を中止します｡";

class NcWorkbook : public ::testing::Test {
 protected:
  hostsim::Session session{[](const std::string& n) { return velFindEntry(n.c_str()); }};

  // The session has to be bound before the sheets are filled. Tests call the block writers
  // directly, so the fixture itself lifts the protection of the program sheet.
  void SetUp() override {
    session.bind();
    testing::fillNcSettings(sheet(kSettings));
    sheet(kProgram).unprotect();
  }
  void TearDown() override { session.tearDown(); }

  hostsim::Worksheet& sheet(const char* name) { return *session.sheet(name); }
  Value call(const std::string& entry, std::vector<Value> args = {}) { return session.call(entry, args); }
  // valueText puts text in quotes and shows a blank cell as Empty. Expected lines therefore carry
  // escaped quotes, and an unquoted "Empty" means that nothing was written there.
  std::string programLine(int row) { return hostsim::valueText(sheet(kProgram).cell(row, 2)); }

  // Passes of one coordinate block: `values` per row, from row 8, from column `col`.
  void putPasses(int col, const std::vector<std::vector<double>>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
      for (std::size_t j = 0; j < rows[i].size(); ++j)
        sheet(kCoords).put(8 + static_cast<int>(i), col + static_cast<int>(j), Value::number(rows[i][j]));
  }
  // Writes path `path` from row 40 after loading the settings.
  void writePath(int16_t path) {
    // The writer continues at ncOutputRow, so it is set by hand here, and expected rows are
    // counted as offsets from 40.
    call("readNcSettings");
    ncState().ncOutputRow = 40;
    call("writePathBody", {Value::integer(path)});
  }
};

// ---- settings -------------------------------------------------------------

TEST_F(NcWorkbook, ReadsTheSettingsFromTheAdjustmentSheetAndLeavesItActive) {
  // Cells this test leaves alone show the defaults: an empty number cell is read as 0 and an empty
  // text cell as "".
  auto& adj = sheet(kAdjust);
  adj.put("C27", Value::text("TEST GEAR"));
  adj.put("O5", 40.0);
  adj.put("O10", 50.1);
  adj.put("O11", -120.5);
  adj.put("G26", 0.004);
  adj.put("O16", 100.0);
  adj.put("F4", Value::text("O70001"));
  adj.put("J6", Value::text("WET"));
  adj.put("J7", Value::text("使用しない"));
  adj.put("G29", 1.5);
  sheet(kSettings).put("G8", Value::text("O10O8(Ook)"));
  sheet(kSettings).put("G4", Value::text("o1004"));

  call("readNcSettings");

  const NcState& st = ncState();
  EXPECT_EQ(st.settings.programTitle, "TEST GEAR");
  EXPECT_EQ(st.settings.numberOfTeeth, 40);
  EXPECT_EQ(st.settings.outsideDiameter, 50.1);
  EXPECT_EQ(st.settings.lead, -120.5);
  EXPECT_EQ(st.settings.pressureAngleAdjustRight, 0.004);
  EXPECT_EQ(st.settings.cutterDiameter, 100);
  // The main program number keeps its O. The change from O to P applies to the call words checked
  // below.
  EXPECT_EQ(st.settings.mainProgramNumber, "O70001");
  EXPECT_EQ(st.settings.coolant, "WET");
  EXPECT_EQ(st.settings.centreNumber, Value::text("使用しない"));
  EXPECT_EQ(st.settings.g627Value, 1.5);
  EXPECT_EQ(st.settings.zPositionPlus, 0);  // empty cell
  EXPECT_EQ(st.settings.g100ProgramNumber, "");
  // Every capital O becomes P, also inside a comment; a lower-case o stays.
  EXPECT_EQ(st.callWords.g8, "P10P8(Pok)");
  EXPECT_EQ(st.callWords.g4, "o1004");
  EXPECT_EQ(st.callWords.g12, "P1012");
  // The sheet's path names are indexed by path number, and the macro names by their distance from
  // #500, so index 35 is #535.
  EXPECT_EQ(st.sheetPathNames[3], "PATH3");
  EXPECT_EQ(st.macroNames[0], "#500");
  EXPECT_EQ(st.macroNames[35], "#535");
  EXPECT_EQ(session.application().activeSheet()->name(), kAdjust);
}

TEST_F(NcWorkbook, ASettingThatIsNoNumberStopsTheReadingThere) {
  // A marker value: it survives only if the reading stops at the bad diameter in O10, before it
  // reaches the lead in O11.
  ncState().settings.lead = 7;
  sheet(kAdjust).put("C27", Value::text("T"));
  sheet(kAdjust).put("O5", 40.0);
  sheet(kAdjust).put("O10", Value::text("abc"));
  sheet(kAdjust).put("O11", 3.0);
  call("readNcSettings");
  EXPECT_EQ(ncState().settings.programTitle, "T");
  EXPECT_EQ(ncState().settings.numberOfTeeth, 40);
  EXPECT_EQ(ncState().settings.lead, 7);  // not reached
}

// The five entries of row4 belong to paths 1 to 5 in that order, and each gives the path's place
// in the processing order. `paths` is the expected sequence of path numbers.
struct PathCase {
  const char* label;
  std::vector<Value> row4;  // C, D, E, G, I
  Value c25;
  std::vector<int> paths;
  bool semiTop;
};

// In the first case paths 2 and 4 share order 1, path 1 has order 2 and path 5 order 3, which
// gives 2, 4, 1, 5: equal orders keep the order of path numbers. The semi-top switch needs C25 to
// be exactly あり and something in C4, even a value such as 1.5 that is no valid order.
TEST_F(NcWorkbook, PathTableSortsByProcessingOrderAndSetsTheSemiTopSwitch) {
  const Value on = Value::text("あり");
  const Value e;
  const PathCase cases[] = {
      {"orders 2,1,-,1,3", {2.0, 1.0, e, 1.0, 3.0}, on, {2, 4, 1, 5}, true},
      {"nothing used", {e, e, e, e, e}, on, {}, false},
      {"C last", {3.0, 1.0, 2.0, e, e}, on, {2, 3, 1}, true},
      {"chamfer off", {1.0, e, e, e, e}, Value::text("なし"), {1}, false},
      {"chamfer empty", {1.0, e, e, e, e}, e, {1}, false},
      {"あり with a blank", {1.0, e, e, e, e}, Value::text("あり "), {1}, false},
      {"not whole, out of range, text", {1.5, 6.0, Value::text("x"), 0.0, -1.0}, on, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const char* cols[] = {"C", "D", "E", "G", "I"};
    for (int k = 0; k < 5; ++k) {
      // The cases share one workbook, so all five columns are written each time, empty ones
      // included, to clear what the case before left.
      sheet(kSetup).put(std::string(cols[k]) + "4", c.row4[k]);
      sheet(kSetup).put(std::string(cols[k]) + "5", 1000.0 + k);
      sheet(kSetup).put(std::string(cols[k]) + "6", 50.0 + k);
    }
    sheet(kSetup).put("C25", c.c25);
    call("readNcSettings");
    const NcState& st = ncState();
    ASSERT_EQ(st.pathCount, static_cast<int>(c.paths.size()));
    for (std::size_t k = 0; k < c.paths.size(); ++k) {
      // The tables in ncState() start at index 1. Speed and feed were set from the column index k,
      // so path p has to show 1000 + (p - 1) wherever the sorting has placed it.
      const int p = c.paths[k];
      EXPECT_EQ(st.pathNumber[k + 1], p);
      EXPECT_EQ(st.pathName[k + 1], "PATH" + std::to_string(p));
      EXPECT_EQ(st.pathSpindleSpeed[k + 1], 1000.0 + (p - 1));
      EXPECT_EQ(st.pathFeed[k + 1], 50.0 + (p - 1));
    }
    EXPECT_EQ(st.semiTopEnabled, c.semiTop);
  }
}

TEST_F(NcWorkbook, SemiTopSpeedAndFeedComeFromC5AndC6WheneverTheSectionIsOn) {
  ncState().semiTopSpeed = 111;  // left by an earlier run
  ncState().semiTopFeed = 22;
  sheet(kSetup).put("C4", 1.5);  // switches the section on without taking path 1
  sheet(kSetup).put("C5", 900.0);
  sheet(kSetup).put("C6", 30.0);
  sheet(kSetup).put("C25", Value::text("あり"));
  call("readNcSettings");
  EXPECT_EQ(ncState().pathCount, 0);
  EXPECT_TRUE(ncState().semiTopEnabled);
  EXPECT_EQ(ncState().semiTopSpeed, 900);
  EXPECT_EQ(ncState().semiTopFeed, 30);
}

// ---- correction switch and amounts ----------------------------------------

TEST_F(NcWorkbook, CorrectionIsOnOnlyAfterTwoYesAnswers) {
  // The reference stays valid across the calls and the records add up: one box after the first
  // call, three after the second.
  const auto& boxes = session.user().messageBoxes();
  // 7 is the message box result for No and 6 the one for Yes. A No to the first question ends the
  // dialogue, so the second question is not asked.
  session.user().answer(7);
  call("confirmProfileBiasCorrection");
  EXPECT_FALSE(ncState().profileBiasCorrectionOn);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "歯形&ﾊﾞｲｱｽ修正を実施しますか？");
  // The value 36 is 4 for the Yes and No buttons plus 32 for the question icon.
  EXPECT_EQ(boxes[0].buttons, 36);
  EXPECT_EQ(boxes[0].title, std::optional<std::string>("上書きの確認"));

  session.user().answer(6).answer(6);
  call("confirmProfileBiasCorrection");
  EXPECT_TRUE(ncState().profileBiasCorrectionOn);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[2].prompt, "歯形&ﾊﾞｲｱｽ修正量は入力済ですか？");
  EXPECT_EQ(boxes[2].title, std::optional<std::string>("修正量入力済確認"));
}

TEST_F(NcWorkbook, AmountsNotEnteredIsARefusalThatResetsTheState) {
  sheet(kSetup).put("D4", 1.0);
  call("readNcSettings");
  // Makes sure a path is loaded, since otherwise the zero count at the end would not prove a
  // reset.
  ASSERT_EQ(ncState().pathCount, 1);
  session.user().answer(6).answer(7);
  call("confirmProfileBiasCorrection");
  const auto& boxes = session.user().messageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[2].prompt,
            "処理を中止します。\r\n「歯形&ﾊﾞｲｱｽ修正」のシートに修正量を入力後、再度執行して下さい");
  EXPECT_EQ(boxes[2].buttons, 16);
  EXPECT_FALSE(boxes[2].title.has_value());
  EXPECT_FALSE(ncState().profileBiasCorrectionOn);
  EXPECT_EQ(ncState().pathCount, 0);
  EXPECT_EQ(ncState().macroNames[0], "");
}

TEST_F(NcWorkbook, CorrectionAmountsAreReadForThePointsLoaded) {
  ncState().pointCount = 5;
  for (int i = 0; i < 5; ++i) {
    sheet(kCorrections).put(6 + i, 8, Value::number(i + 1));
    // Point 3 gets no amount in the right-hand column and has to be read as 0.
    if (i != 2) sheet(kCorrections).put(6 + i, 9, Value::number(-(i + 1)));
  }
  sheet(kCorrections).put(11, 8, 99.0);  // beyond the points
  call("readProfileBiasCorrections");
  // Point i is stored at index i, and slot 0 is only a filler. Five points therefore give six
  // elements, taken from rows 6 to 10, and the 99 in row 11 stays out.
  EXPECT_EQ(ncState().leftFlankCorrections, (std::vector<double>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(ncState().rightFlankCorrections, (std::vector<double>{0, -1, -2, 0, -4, -5}));
}

// ---- point blocks -----------------------------------------------------------

TEST_F(NcWorkbook, ProfileBlocksCarryTheShareOfThePressureAngleAdjustment) {
  // Ten points with seven rows each make the 70 rows checked below. The third value is written
  // doubled: 40.125 becomes 80.2500.
  std::vector<std::vector<double>> rows;
  for (int i = 1; i <= 10; ++i) rows.push_back({-1.25 * i, 10.0 + i, 40.0 + 0.125 * i});
  putPasses(2, rows);
  sheet(kProgram).put(46, 2, Value::text("kept"));  // the seventh row of the first block
  writePath(1);

  EXPECT_EQ(ncState().pointCount, 10);
  EXPECT_EQ(ncState().ncOutputRow, 40 + 70);
  const std::vector<std::string> first = {"\"#513=-1.2500\"",
                                          "\"#514=11.0000\"",
                                          "\"#515=80.2500+9/9*#525*2\"",
                                          "\"M98P1005\"",
                                          "\"#515=80.2500+9/9*#526*2\"",
                                          "\"M98P1006\"",
                                          "\"kept\""};
  for (int j = 0; j < 7; ++j) EXPECT_EQ(programLine(40 + j), first[j]) << j;
  // The share for point k of n is (n - k)/(n - 1), so it falls from 9/9 at the first point to 0/9
  // at the tenth. This is the third block, hence 7/9. The fraction goes into the program as text.
  EXPECT_EQ(programLine(40 + 14 + 2), "\"#515=80.7500+7/9*#525*2\"");
  EXPECT_EQ(programLine(40 + 63 + 4), "\"#515=82.5000+0/9*#526*2\"");
  EXPECT_EQ(programLine(40 + 69), "Empty");
}

// With one point the formula would give 0/0, so the share is written as 1/1 instead.
TEST_F(NcWorkbook, ASinglePointPathTakesTheWholeAdjustment) {
  EXPECT_EQ(adjustmentFraction(1, 1), "+1/1*");
  EXPECT_EQ(adjustmentFraction(3, 10), "+7/9*");
  putPasses(2, {{0, 10, 20}});
  writePath(1);
  EXPECT_EQ(programLine(42), "\"#515=40.0000+1/1*#525*2\"");
}

TEST_F(NcWorkbook, CorrectedProfileBlocksAddTheAmountsInMicrometres) {
  putPasses(2, {{0, 10, 40.25}, {1, 11, 40.5}});
  sheet(kCorrections).put("H6", 5.0);
  sheet(kCorrections).put("I7", -10.0);
  // Set before the helper runs, and reading the settings leaves it on. The test makes no separate
  // call for the amounts; they are taken from the sheet on the way to the blocks.
  ncState().profileBiasCorrectionOn = true;
  writePath(1);
  // 5 micrometres are 0.005 mm, doubled like the position: 80.5 + 0.01 = 80.5100. H6 belongs to
  // the left flank of point 1, so the right flank two rows further down stays at 80.5000.
  EXPECT_EQ(programLine(42), "\"#515=80.5100+1/1*#525*2\"");
  EXPECT_EQ(programLine(44), "\"#515=80.5000+1/1*#526*2\"");
  EXPECT_EQ(programLine(49), "\"#515=81.0000+0/1*#525*2\"");
  // I7 is the right flank of point 2: 81.0 - 2 * 0.010 = 80.9800.
  EXPECT_EQ(programLine(51), "\"#515=80.9800+0/1*#526*2\"");
}

TEST_F(NcWorkbook, CorrectedBlocksWithoutAmountsForEveryPointWriteNothing) {
  putPasses(2, {{0, 10, 40}, {1, 11, 41}});
  call("readNcSettings");
  call("loadThreeColumnPathPoints", {Value::text(kCoords), Value::integer(2)});
  // Slot 0 is unused, so two elements cover point 1 only. The writer refuses before its first line
  // instead of writing point 1 and failing at point 2.
  ncState().leftFlankCorrections = {0, 1};  // sized for one point only
  ncState().rightFlankCorrections = {0, 1};
  ncState().ncOutputRow = 40;
  call("writeCorrectedProfilePathBlocks");
  EXPECT_EQ(programLine(40), "Empty");
  EXPECT_EQ(ncState().ncOutputRow, 40);
}

// This kind uses six rows per point, five lines and a blank one, so 12 points take 72 rows. Both
// calls share one #515 line, as there is no share of an adjustment that would differ between the
// flanks.
TEST_F(NcWorkbook, ThreeColumnBlocksOfAFinishingPath) {
  std::vector<std::vector<double>> rows;
  for (int i = 1; i <= 12; ++i) rows.push_back({0.5 * i, -2.0 - i, 30.0 + i});
  putPasses(14, rows);
  writePath(2);
  EXPECT_EQ(ncState().pointCount, 12);
  EXPECT_EQ(ncState().ncOutputRow, 40 + 72);
  const char* expected[] = {"\"#513=0.5000\"", "\"#514=-3.0000\"", "\"#515=62.0000\"",
                            "\"M98P1005\"",    "\"M98P1006\"",     "Empty",
                            "\"#513=1.0000\""};
  for (int j = 0; j < 7; ++j) EXPECT_EQ(programLine(40 + j), expected[j]) << j;
  // The twelfth block starts at 40 + 11 * 6, and its third line is twice 42.
  EXPECT_EQ(programLine(40 + 66 + 2), "\"#515=84.0000\"");
}

// The 33 in the first column must not reach the program: #513 is the constant -90 here, and only
// the other two values are taken from the sheet. Five rows per point bring the output row from 40
// to 50.
TEST_F(NcWorkbook, TwoColumnBlocksAlwaysCutAtMinus90) {
  putPasses(27, {{33, 4.5, 20}, {33, 5.5, 19.75}});
  writePath(4);
  EXPECT_EQ(ncState().ncOutputRow, 50);
  const char* expected[] = {
      "\"#513=-90.0000\"", "\"#514=4.5000\"", "\"#515=40.0000\"", "\"M98P1004\"", "Empty",
      "\"#513=-90.0000\"", "\"#514=5.5000\"", "\"#515=39.5000\"", "\"M98P1004\""};
  for (int j = 0; j < 9; ++j) EXPECT_EQ(programLine(40 + j), expected[j]) << j;
}

// The offset is appended as the text -2.0, so the sum is left to the control. The #514 line is
// repeated before the second call, and the block takes seven rows including the blank one.
TEST_F(NcWorkbook, SemiTopBlockIsWrittenOnceForTheTipChamferPosition) {
  putPasses(8, {{-3, 12.5, 21.25}});
  writePath(6);
  EXPECT_EQ(ncState().ncOutputRow, 47);
  const char* expected[] = {"\"#513=-3.0000\"",
                            "\"#514=12.5000-2.0\"",
                            "\"#515=42.5000\"",
                            "\"M98P1005\"",
                            "\"#514=12.5000-2.0\"",
                            "\"M98P1006\"",
                            "Empty"};
  for (int j = 0; j < 7; ++j) EXPECT_EQ(programLine(40 + j), expected[j]) << j;
}

// The settings are read but no points are loaded, so there is no first point to take the position
// from.
TEST_F(NcWorkbook, SemiTopBlockWithNoPointsLoadedWritesNothing) {
  call("readNcSettings");
  ncState().ncOutputRow = 40;
  call("writeSemiTopBlock");
  EXPECT_EQ(programLine(40), "Empty");
  EXPECT_EQ(ncState().ncOutputRow, 40);
}

TEST_F(NcWorkbook, PathNumbersOutsideOneToSixWriteNothing) {
  // Path 1 gets a valid point, so a wrong number treated as path 1 would show up as written lines.
  // The output row stays at 40, so this is no refusal, which would have reset it to 0.
  putPasses(2, {{0, 1, 2}});
  for (int16_t p : {0, 7}) {
    writePath(p);
    EXPECT_EQ(ncState().ncOutputRow, 40);
    EXPECT_EQ(programLine(40), "Empty");
  }
}

// Rows 8 to 100 hold at most 93 passes; a path that goes on below them is
// refused rather than loaded without its end.
TEST_F(NcWorkbook, APathLongerThanRows8To100IsRefused) {
  call("readNcSettings");
  // Rows 8 to 100 inclusive are 100 - 8 + 1 = 93, the longest path that is accepted, and it loads
  // without a message.
  putPasses(20, std::vector<std::vector<double>>(93, {0.0, 1.0, 2.0}));
  call("loadThreeColumnPathPoints", {Value::text(kCoords), Value::integer(20)});
  EXPECT_EQ(ncState().pointCount, 93);
  EXPECT_TRUE(session.user().messageBoxes().empty());

  // Two passes more reach down to row 102, over the same columns as before.
  putPasses(20, std::vector<std::vector<double>>(95, {0.0, 1.0, 2.0}));
  call("loadThreeColumnPathPoints", {Value::text(kCoords), Value::integer(20)});
  const auto& boxes = session.user().messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt,
            "加工回数が93回を超えるパスがあります。\r\nNCプログラムに書けるのは1パスにつき93回までです。\r\n"
            "処理を中止します｡");
  EXPECT_EQ(boxes[0].buttons, 0);
  EXPECT_FALSE(boxes[0].title.has_value());
  EXPECT_EQ(ncState().pointCount, 0);  // the run's stop reset the state
}

// The coordinate columns of path 3 are left empty. Unlike a path number out of range, this stops
// the whole run with a message.
TEST_F(NcWorkbook, APathWithoutComputedPointsIsRefused) {
  call("readNcSettings");
  ncState().ncOutputRow = 40;
  call("writePathBody", {Value::integer(3)});
  const auto& boxes = session.user().messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, kNotComputed);
  EXPECT_EQ(boxes[0].buttons, 0);
  EXPECT_FALSE(boxes[0].title.has_value());
  EXPECT_EQ(ncState().ncOutputRow, 0);  // the run's stop reset the state
  EXPECT_EQ(programLine(40), "Empty");
}

// Digits are limited to 15 significant ones and filled up with zeros, as in 12345678901234500.
// Small values are spelled out, so -1.5e-7 becomes -0.00000015, and negative zero loses its sign.
TEST(NcNumberText, PlainNumbersNeverTakeAnExponent) {
  EXPECT_EQ(plainNumberText(40), "40");
  EXPECT_EQ(plainNumberText(-7.25), "-7.25");
  EXPECT_EQ(plainNumberText(0.000001), "0.000001");
  EXPECT_EQ(plainNumberText(-1.5e-7), "-0.00000015");
  EXPECT_EQ(plainNumberText(2e15), "2000000000000000");
  EXPECT_EQ(plainNumberText(1.23456789012345e16), "12345678901234500");
  EXPECT_EQ(plainNumberText(-0.0), "0");
}

}  // namespace
}  // namespace vel::nc
