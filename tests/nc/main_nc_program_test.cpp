// The main NC program in column B and the create command, on the stand-in
// workbook with coordinates put straight into ｼﾝｸﾞﾙｶｯﾀｰ加工座標.
#include "nc/main_nc_program.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/runtime/convert.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "nc/nc_state.h"
#include "tests/nc/nc_workbook.h"

namespace vel::nc {
namespace {

using namespace testing;

// Runs the create command and the separate NC entries on a simulated workbook and compares column
// B row by row. The fixture fills the settings and adjustment sheets; each test then adds
// processing orders with useSetup and computed coordinates with putPasses before it calls an
// entry. The expected layout is a fixed header in rows 3 to 33, numbered sections from row 35, and
// the end lines. The derived RefusedRun fixture first plants an earlier program, then checks that
// a refused run leaves its cells, protection and visibility alone.
class MainProgram : public ::testing::Test {
 protected:
  hostsim::Session session{[](const std::string& n) { return velFindEntry(n.c_str()); }};

  void SetUp() override {
    session.bind();
    testing::fillNcSettings(sheet(kSettings));
    // Some values are chosen for their formatting: 1.23456 must appear as 1.2346 in #506, and
    // -0.00001 must appear as 0.0000 in #507, without a minus sign.
    const std::pair<const char*, Value> adjust[] = {{"C27", Value::text("TEST")},
                                                    {"F4", Value::text("O70001")},
                                                    {"F5", Value::text("O100")},
                                                    {"F6", Value::text("O7001")},
                                                    {"O5", 40.0},
                                                    {"O10", 50.1},
                                                    {"O11", 0.0},
                                                    {"C7", 10.0},
                                                    {"C8", -5.0},
                                                    {"O22", 1.23456},
                                                    {"O23", -0.00001},
                                                    {"G15", 500.0},
                                                    {"G16", 0.002},
                                                    {"G17", 600.0},
                                                    {"G18", -0.003},
                                                    {"G25", 0.01},
                                                    {"G26", -0.02},
                                                    {"O26", 15.5},
                                                    {"O16", 100.0},
                                                    {"J6", Value::text("WET")},
                                                    {"J7", Value::text("使用しない")}};
    for (const auto& [a, v] : adjust) sheet(kAdjust).put(a, v);
  }
  void TearDown() override { session.tearDown(); }

  hostsim::Worksheet& sheet(const char* name) { return *session.sheet(name); }
  Value call(const std::string& entry, std::vector<Value> args = {}) { return session.call(entry, args); }

  // Column B from row `from` to `to` as texts ("" for an empty cell).
  std::vector<std::string> lines(int from, int to, int column = 2) {
    std::vector<std::string> out;
    for (int r = from; r <= to; ++r) out.push_back(toText(sheet(kProgram).cell(r, column)));
    return out;
  }
  // Each inner vector is one pass, written from row 8 downwards and from column `col` to the
  // right. Only the given cells are written, so a shorter second call would leave earlier passes
  // standing below it.
  void putPasses(int col, const std::vector<std::vector<double>>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
      for (std::size_t j = 0; j < rows[i].size(); ++j)
        sheet(kCoords).put(8 + static_cast<int>(i), col + static_cast<int>(j), Value::number(rows[i][j]));
  }
  // Rows 4, 5 and 6 of a path's setup column hold its processing order, spindle speed and feed. A
  // path with a blank order is left out of the program.
  void useSetup(const char* column, double order, double speed, double feed) {
    const std::string c = column;
    sheet(kSetup).put(c + "4", order);
    sheet(kSetup).put(c + "5", speed);
    sheet(kSetup).put(c + "6", feed);
  }
};

// These 31 entries fill rows 3 to 33 exactly. The trailing spaces and odd spellings are part of
// the expected output, so tidying an entry here makes the comparison fail.
const std::vector<std::string> kHeader = {
    "O70001(TEST)",
    "M98P1007(BEGINING OF PROGRAM)",
    "#500=40(NUMBER OF TEETH)",
    "#501=50.100(OUTSIDE DIAMETER)",
    "#502=0.0000(LEAD SPUR=0 LH=+ RH=-)",
    "#503=10.0(Z POSITION +)",
    "#504=-5.0(Z POSITION -) ",
    "#505=0.000(AXIS NORMAL ADDENDUM MODIFICATION ADUSTMENT AMOUNT) ",
    "#506=1.2346(X ADUSTMENT COEFFICIENT)",
    "#507=0.0000(Y ADUSTMENT COEFFICIENT)",
    "#508=0.000(C ADUSTMENT AMOUNT)",
    "#517=500.0000(CROWNING RADIUS LEFT)",
    "#518=0.0020(CROWNING X  ADUSTMENT LEFT)",
    "#519=600.0000(CROWNING RADIUS RIGHT)",
    "#520=-0.0030(CROWNING X  ADUSTMENT RIGHT)",
    "#521=0.0000(LEAD LEFT LH=+ RH=-)",
    "#522=0.0000(LEAD C ADUSTMENT LEFT)",
    "#523=0.0000(LEAD RIGHT LH=+ RH=-) ",
    "#524=0.0000(LEAD C ADUSTMENT RIGHT) ",
    "#525=0.0100(PRESSURE ANGLE ADUSTMENT LEFT)",
    "#526=-0.0200(PRESSURE ANGLE ADUSTMENT RIGHT)",
    "",
    "#530=1(START NUNBER TOOTH)",
    "#531=-40(PROCESSING NUMBER OF TEETH   - =PITCH STABILIZATION ON )",
    "#532=15.500(HELICAL ANGLE) ",
    "#533=100.000(DISK CUTTER DIA) ",
    "",
    "M98P1008(PRECALCULATION) ",
    "M01",
    "",
    "GOTO1",
};

TEST_F(MainProgram, WithoutPathsTheHeaderIsFollowedByTheEndLines) {
  call("createNcPrograms");
  EXPECT_EQ(lines(3, 33), kHeader);
  EXPECT_EQ(lines(34, 37), (std::vector<std::string>{"", "M98P1012(END OF PROGRAM)", "M99", ""}));
  EXPECT_EQ(lines(1, 2), (std::vector<std::string>{"", ""}));
}

// Column G is set up first but has order 2, so the sections must follow the order and not the
// column. Speed and feed are rounded to whole numbers: 1200.6 to 1201, 80.4 to 80 and 120.5 up to
// 121. #515 is twice the stored coordinate, so 30 gives 60.0000 and 19.75 gives 39.5000.
TEST_F(MainProgram, AFinishingAndARoughPathInProcessingOrder) {
  useSetup("G", 2, 800, 120.5);
  useSetup("D", 1, 1200.6, 80.4);
  putPasses(14, {{1, 2, 30}, {2, 3, 31}});
  // Column 28 is the second column of this block. The angle column 27 stays blank, since a rough
  // path always gets #513=-90.0000, and each of its passes calls only M98P1004.
  putPasses(28, {{4.5, 20}, {5.5, 19.75}});
  call("createNcPrograms");
  // clang-format off
  const std::vector<std::string> expected = {
      "",  // 34
      "N1", "#535=1(PROCESS COUNTER)", "(PATH2)", "S1201M03(CUTTER RPM) ", "#516=80(FEED MM/MIN)", "",
      "#513=1.0000", "#514=2.0000", "#515=60.0000", "M98P1005", "M98P1006", "",  // rows 41-46
      "#513=2.0000", "#514=3.0000", "#515=62.0000", "M98P1005", "M98P1006", "",  // rows 47-52
      "M01", "",
      "N2", "#535=2(PROCESS COUNTER)", "(PATH4)", "S800M03(CUTTER RPM) ", "#516=121(FEED MM/MIN)", "",
      "#513=-90.0000", "#514=4.5000", "#515=40.0000", "M98P1004", "",  // rows 61-65
      "#513=-90.0000", "#514=5.5000", "#515=39.5000", "M98P1004", "",  // rows 66-70
      "M01", "",
      "M98P1012(END OF PROGRAM)", "M99", ""};
  // clang-format on
  EXPECT_EQ(lines(34, 75), expected);
  EXPECT_EQ(lines(3, 33), kHeader);
}

// A path 1 pass takes seven rows because #515 is set again between the two calls, first with #525
// and then with #526. The semi-top section takes the next number, N2, reuses path 1's speed and
// feed, and doubles 21.25 to 42.5000.
TEST_F(MainProgram, SemiTopSectionFollowsTheLastPath) {
  useSetup("C", 1, 1000, 60);
  sheet(kSetup).put("C25", Value::text("あり"));
  putPasses(2, {{-1, 10, 20}});
  putPasses(8, {{-2, 12.5, 21.25}});
  call("createNcPrograms");
  // clang-format off
  const std::vector<std::string> expected = {
      "N1", "#535=1(PROCESS COUNTER)", "(PATH1)", "S1000M03(CUTTER RPM) ", "#516=60(FEED MM/MIN)", "",
      "#513=-1.0000", "#514=10.0000", "#515=40.0000+1/1*#525*2", "M98P1005", "#515=40.0000+1/1*#526*2",
      "M98P1006", "",  // rows 41-47
      "M01", "",
      "N2", "#535=2(PROCESS COUNTER)", "(SEMI-TOP ADJUST DEFAULT VALUE -2.0)", "S1000M03(CUTTER RPM) ",
      "#516=60(FEED MM/MIN)", "",
      "#513=-2.0000", "#514=12.5000-2.0", "#515=42.5000", "M98P1005", "#514=12.5000-2.0", "M98P1006", "",
      "M01", "",
      "M98P1012(END OF PROGRAM)", "M99"};
  // clang-format on
  EXPECT_EQ(lines(35, 66), expected);
}

// Order 6 keeps path 1 out of the program, so its blank coordinates cause no refusal. The semi-top
// section is still written and, with no path before it, is numbered N1.
TEST_F(MainProgram, SemiTopSectionAloneIsSectionOne) {
  useSetup("C", 6, 1000, 60);  // on for the semi-top switch, but no processing order
  sheet(kSetup).put("C25", Value::text("あり"));
  putPasses(8, {{-2, 12.5, 21.25}});
  call("createNcPrograms");
  EXPECT_EQ(lines(35, 37), (std::vector<std::string>{"N1", "#535=1(PROCESS COUNTER)",
                                                     "(SEMI-TOP ADJUST DEFAULT VALUE -2.0)"}));
  EXPECT_EQ(lines(48, 51), (std::vector<std::string>{"M01", "", "M98P1012(END OF PROGRAM)", "M99"}));
}

// The sheet is cleared before the settings are read, so that no step of
// the run can leave the earlier job's program standing (see RefusedRun below).
TEST_F(MainProgram, CreateClearsReadsWritesAndShowsTheSheetInThatOrder) {
  sheet(kProgram).put("B500", Value::text("left from before"));
  sheet(kProgram).put("F9", Value::text("old"));
  sheet(kProgram).setVisible(model::kSheetHidden);
  session.log().clear();
  call("createNcPrograms");

  const auto& log = session.log();
  const int unprotect = log.indexOf("NCﾌﾟﾛｸﾞﾗﾑ.Unprotect");
  const int clear = log.indexOf("NCﾌﾟﾛｸﾞﾗﾑ!B1:F10000.ClearContents");
  const int select = log.indexOf("調整&NCプログラム出力.Select");
  const int visible = log.indexOf("NCﾌﾟﾛｸﾞﾗﾑ.Visible=-1");
  const int show = log.indexOf("NCﾌﾟﾛｸﾞﾗﾑ.Select");
  const int a1 = log.indexOf("NCﾌﾟﾛｸﾞﾗﾑ!A1.Select");
  const auto writes = [&](const char* prefix) {
    const auto found = log.startingWith(prefix);
    return found.empty() ? -1 : log.indexOf(found.front());
  };
  // Each column's lines from row 3 go in block writes.
  const int firstB = writes("NCﾌﾟﾛｸﾞﾗﾑ!B3:");
  const int firstD = writes("NCﾌﾟﾛｸﾞﾗﾑ!D3:");
  const int firstF = writes("NCﾌﾟﾛｸﾞﾗﾑ!F3:");
  EXPECT_EQ(unprotect, 0);
  EXPECT_EQ(clear, 1);
  EXPECT_LT(clear, select);
  EXPECT_LT(select, firstB);
  EXPECT_LT(firstB, firstD);
  EXPECT_LT(firstD, firstF);
  EXPECT_LT(firstF, visible);
  EXPECT_LT(visible, show);
  EXPECT_EQ(a1, show + 1);
  EXPECT_EQ(a1 + 1, static_cast<int>(log.lines().size()));
  EXPECT_TRUE(log.containing(".Protect").empty());

  EXPECT_EQ(toText(sheet(kProgram).cell("B500")), "");
  EXPECT_EQ(toText(sheet(kProgram).cell("D3")), "O100(TEST)");
  EXPECT_EQ(toText(sheet(kProgram).cell("F3")), "O7001(TEST)");
  EXPECT_EQ(session.application().activeSheet()->name(), kProgram);
  EXPECT_FALSE(sheet(kProgram).isProtected());
}

TEST_F(MainProgram, ASecondRunGivesTheSameColumnWithoutTheEarlierTail) {
  useSetup("D", 1, 1200, 80);
  putPasses(14, {{1, 2, 30}, {2, 3, 31}, {3, 4, 32}});
  call("createNcPrograms");
  const auto longer = lines(3, 80);
  call("createNcPrograms");
  EXPECT_EQ(lines(3, 80), longer);
  // Without its order the path drops out and the end lines move up to rows 35 and 36. The longer
  // program had reached row 62: three passes of six rows from row 41, then four closing rows. The
  // blank check up to row 80 thus covers its whole tail.
  sheet(kSetup).put("D4", Value());
  call("createNcPrograms");
  EXPECT_EQ(lines(35, 36), (std::vector<std::string>{"M98P1012(END OF PROGRAM)", "M99"}));
  for (const auto& line : lines(37, 80)) EXPECT_EQ(line, "");
}

TEST_F(MainProgram, OnlySeparateEntriesWriteTheCorrectedPath1) {
  useSetup("C", 1, 1000, 60);
  putPasses(2, {{0, 10, 40.25}, {1, 11, 40.5}});
  sheet(kCorrections).put("H6", 5.0);
  // Row 43 holds #515 of the first pass: 2 x 40.25 = 80.5000. With 5.0 in the correction cell it
  // becomes 80.5100, which is 2 x (40.25 + 5/1000).
  const std::string plain = "#515=80.5000+1/1*#525*2";
  const std::string corrected = "#515=80.5100+1/1*#525*2";

  // Both answers must be queued before the confirm call that uses them. The create command then
  // switches the correction off again, so its program holds the plain value.
  session.user().answer(6).answer(6);
  call("confirmProfileBiasCorrection");
  call("createNcPrograms");
  EXPECT_EQ(lines(43, 43)[0], plain);
  EXPECT_FALSE(ncState().profileBiasCorrectionOn);

  session.user().answer(6).answer(6);
  // Called one by one, the entries keep the confirmed correction: readNcSettings does not reset
  // the flag, and it is still on after the writing.
  call("confirmProfileBiasCorrection");
  call("readNcSettings");
  call("writeMainNcProgram");
  EXPECT_EQ(lines(43, 43)[0], corrected);
  EXPECT_TRUE(ncState().profileBiasCorrectionOn);
}

// A refused run leaves no program on NCﾌﾟﾛｸﾞﾗﾑ: neither the earlier job's,
// which the file export would write as this job's, nor a half one of this
// job. The sheet is not brought to the front.
class RefusedRun : public MainProgram {
 protected:
  void SetUp() override {
    MainProgram::SetUp();
    putEarlierProgram();
  }
  void putEarlierProgram() {
    auto& p = sheet(kProgram);
    p.unprotect();
    p.rangeAt("B1:F10000")->clearContents();
    p.put("B3", Value::text("O9999(EARLIER)"));
    p.put("B40", Value::text("M99"));
    p.put("D3", Value::text("O9998(EARLIER)"));
    p.put("F3", Value::text("O9997(EARLIER)"));
    p.protect();
    p.setVisible(model::kSheetHidden);
  }
  void expectNoProgramLeft() {
    auto& p = sheet(kProgram);
    EXPECT_EQ(p.values().size(), 0u);
    EXPECT_EQ(p.visible(), model::kSheetHidden);
  }
  std::vector<std::string> prompts() {
    std::vector<std::string> out;
    for (const auto& b : session.user().messageBoxes()) out.push_back(b.prompt);
    return out;
  }
};

const std::string kNotComputed =
    "計算されていないパスがあります。\r\n必要なパスは全て計算ししてからNCプログラムの作成を実行してください。"
    "\r\n"
    "処理を中止します｡";
// The limit is spelled out in the text. It must agree with the rows that are read: 100 - 8 + 1 =
// 93.
const std::string kTooManyPasses =
    "加工回数が93回を超えるパスがあります。\r\nNCプログラムに書けるのは1パスにつき93回までです。\r\n"
    "処理を中止します｡";

TEST_F(RefusedRun, AnUncomputedPathIsRefusedBeforeAnyLine) {
  useSetup("D", 1, 1200, 80);  // computed
  putPasses(14, {{1, 2, 30}, {2, 3, 31}});
  useSetup("G", 2, 800, 120);  // not computed
  call("createNcPrograms");
  EXPECT_EQ(prompts(), std::vector<std::string>{kNotComputed});
  expectNoProgramLeft();
  EXPECT_EQ(session.application().activeSheet()->name(), kAdjust);
  EXPECT_EQ(ncState().pathCount, 0);  // the run was ended
}

TEST_F(RefusedRun, AnUncomputedSemiTopPositionIsRefusedBeforeAnyLine) {
  useSetup("C", 1, 1000, 60);
  sheet(kSetup).put("C25", Value::text("あり"));
  putPasses(2, {{-1, 10, 20}});  // no tip-chamfer position in H8:J8
  call("createNcPrograms");
  EXPECT_EQ(prompts(), std::vector<std::string>{kNotComputed});
  expectNoProgramLeft();
}

TEST_F(RefusedRun, TheMainProgramEntryAloneRefusesBeforeAnyLine) {
  useSetup("D", 1, 1200, 80);
  putPasses(14, {{1, 2, 30}});
  useSetup("E", 2, 1200, 80);  // not computed
  call("readNcSettings");
  sheet(kProgram).unprotect();
  call("writeMainNcProgram");
  EXPECT_EQ(prompts(), std::vector<std::string>{kNotComputed});
  // This entry clears nothing: the column stays as it was.
  EXPECT_EQ(sheet(kProgram).values().size(), 4u);
  EXPECT_EQ(toText(sheet(kProgram).cell("B3")), "O9999(EARLIER)");
}

// The program reads rows 8 to 100 of ｼﾝｸﾞﾙｶｯﾀｰ加工座標: 93 passes. A longer
// path would be cut short without reaching its computed end.
TEST_F(RefusedRun, APathLongerThanTheRowsReadIsRefused) {
  const struct {
    const char* setupColumn;
    int firstColumn;  // of the block: the angle column, which the rough loaders skip
    int blockHeight;
  } paths[] = {{"C", 2, 7}, {"D", 14, 6}, {"E", 20, 6}, {"G", 27, 5}, {"I", 30, 5}};
  for (const auto& path : paths) {
    for (int passes : {93, 94}) {
      SCOPED_TRACE(std::string(path.setupColumn) + " with " + std::to_string(passes) + " passes");
      session.user().clearRecords();
      for (int r = 8; r <= 101; ++r)
        for (int c = 2; c <= 32; ++c) sheet(kCoords).put(r, c, Value());
      for (const char* c : {"C", "D", "E", "G", "I"}) sheet(kSetup).put(std::string(c) + "4", Value());
      useSetup(path.setupColumn, 1, 1000, 60);
      std::vector<std::vector<double>> rows;
      for (int i = 1; i <= passes; ++i) rows.push_back({-90, 1.0 * i, 40.0 + i});
      putPasses(path.firstColumn, rows);
      call("createNcPrograms");
      if (passes == 93) {
        EXPECT_TRUE(prompts().empty());
        const int lastBlockRow = 41 + 92 * path.blockHeight;
        EXPECT_EQ(lines(lastBlockRow + 1, lastBlockRow + 1)[0], "#514=93.0000");
        EXPECT_EQ(lines(lastBlockRow + path.blockHeight, lastBlockRow + path.blockHeight)[0], "M01");
        putEarlierProgram();
      } else {
        EXPECT_EQ(prompts(), std::vector<std::string>{kTooManyPasses});
        expectNoProgramLeft();
      }
    }
  }
}

// A program number that gives no O-number (the G100 block's Q, T and J words
// need all three) is refused before any program line, naming its cells.
TEST_F(RefusedRun, AnUnusableProgramNumberIsRefusedBeforeAnyLine) {
  useSetup("D", 1, 1200, 80);
  putPasses(14, {{1, 2, 30}, {2, 3, 31}});
  const struct {
    const char* f4;
    const char* f5;
    const char* f6;
    const char* cells;
  } cases[] = {
      {"O70001", "O", "O7001", "F5"},
      {"O70001", "O100", "(O7001)", "F6"},
      {"O-", "O100", "O7001", "F4"},
      {"O70001", "O99999999999", "O7001", "F5"},  // beyond the Q word's 32 bits
      {"", "O.", "P7001", "F4、F5、F6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cells);
    session.user().clearRecords();
    putEarlierProgram();
    sheet(kAdjust).put("F4", Value::text(c.f4));
    sheet(kAdjust).put("F5", Value::text(c.f5));
    sheet(kAdjust).put("F6", Value::text(c.f6));
    call("createNcPrograms");
    EXPECT_EQ(prompts(), std::vector<std::string>{std::string("調整&NCプログラム出力 の ") + c.cells +
                                                  " のプログラム番号（O と数字）が読めません。\r\n"
                                                  "処理を中止します。"});
    ASSERT_EQ(session.user().messageBoxes().size(), 1u);
    EXPECT_EQ(session.user().messageBoxes()[0].buttons, 16);
    expectNoProgramLeft();
    EXPECT_EQ(ncState().pathCount, 0);  // the run was ended
  }
}

}  // namespace
}  // namespace vel::nc
