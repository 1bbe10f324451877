// The G100 program (column D) and the G65 program (column F) of NCﾌﾟﾛｸﾞﾗﾑ.
#include "nc/g100_g65_programs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "nc/nc_state.h"

namespace vel::nc {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kProgram = model::sheet::kNcProgram.name;

class AuxPrograms : public ::testing::Test {
 protected:
  hostsim::Session session{[](const std::string& n) { return velFindEntry(n.c_str()); }};

  void SetUp() override {
    session.bind();
    session.sheet(kProgram)->unprotect();
    putGear();
  }
  // A gear as the adjustment sheet would give it.
  void putGear() {
    NcSettings& s = ncState().settings;
    s.programTitle = "ABC";
    s.mainProgramNumber = "O70001";
    s.g100ProgramNumber = "O1234";
    s.g65ProgramNumber = "O7001";
    s.numberOfTeeth = 40;
    s.outsideDiameter = 50.1;
    s.lead = 0.5;
    s.helixAngle = 15.5;
    s.wWordValue = 10;
    s.hWordValue = 3;
    s.g627Value = 1.5;
    s.centreNumber = Value::text("使用しない");
    s.cutterDiameter = 100;
    s.uvWordValue = 0.5;
    s.coolant = "WET";
    ncState().pathCount = 1;
    ncState().pathSpindleSpeed[1] = 1200.6;
  }
  void TearDown() override { session.tearDown(); }

  Value programCell(int row, int column) { return session.sheet(kProgram)->cell(row, column); }
  // The texts come from hostsim::valueText, which puts quotes around text and shows a blank cell
  // as Empty. Reading past the last program line therefore also proves that nothing extra was
  // written.
  Lines column(int col, int fromRow = 3, int toRow = 10) {
    Lines out;
    for (int r = fromRow; r <= toRow; ++r) out.push_back(hostsim::valueText(programCell(r, col)));
    return out;
  }
};

TEST_F(AuxPrograms, G100ProgramWithoutCentreNumberFillsRowsThreeToSeven) {
  EXPECT_TRUE(session.call("writeG100Program").isEmpty());
  EXPECT_EQ(column(4), (Lines{"\"O1234(ABC)\"", "\"#627=1.500\"", "\"#106=-0.500\"",
                              "\"G100Q1234M0Z40D50.100I0B15.500W10R1201F1H3T1J1X15.0K0\"", "\"M30\"", "Empty",
                              "Empty", "Empty"}));
  // The row counter is shared with the main program and keeps its value.
  EXPECT_EQ(ncState().processCounter, 4);
  EXPECT_TRUE(session.user().unexpected().empty());
}

TEST_F(AuxPrograms, G100LinesFollowTheSettings) {
  struct Case {
    const char* what;
    void (*change)(NcState&);
    Lines expected;
  };
  const std::string g100 = "G100Q1234M0Z40D50.100I0B15.500W10R1201F1H3T1J1X15.0K0";
  const Case cases[] = {
      {"empty centre number",
       [](NcState& st) { st.settings.centreNumber = Value(); },
       {"O1234(ABC)", "#130=(CENTER NO)", "#627=1.500", "#106=-0.500", g100, "M30"}},
      {"numeric centre number",
       [](NcState& st) { st.settings.centreNumber = Value::number(2); },
       {"O1234(ABC)", "#130=2(CENTER NO)", "#627=1.500", "#106=-0.500", g100, "M30"}},
      {"text centre number",
       [](NcState& st) { st.settings.centreNumber = Value::text("C-12"); },
       {"O1234(ABC)", "#130=C-12(CENTER NO)", "#627=1.500", "#106=-0.500", g100, "M30"}},
      {"right-hand lead",
       [](NcState& st) { st.settings.lead = -0.25; },
       {"O1234(ABC)", "#627=1.500", "#106=0.250", g100, "M30"}},
      {"spur gear, no negative zero",
       [](NcState& st) { st.settings.lead = 0; },
       {"O1234(ABC)", "#627=1.500", "#106=0.000", g100, "M30"}},
      {"G65 number below 7000, main number with leading zeros",
       [](NcState& st) {
         st.settings.g65ProgramNumber = "O6000";
         st.settings.mainProgramNumber = "O070005(MAIN)";
       },
       {"O1234(ABC)", "#627=1.500", "#106=-0.500",
        "G100Q1234M0Z40D50.100I0B15.500W10R1201F1H3T-1000J5X15.0K0", "M30"}},
      {"tiny and large plain words never take an exponent",
       [](NcState& st) {
         st.settings.wWordValue = 0.000001;
         st.settings.hWordValue = 1e15;
       },
       {"O1234(ABC)", "#627=1.500", "#106=-0.500",
        "G100Q1234M0Z40D50.100I0B15.500W0.000001R1201F1H1000000000000000T1J1X15.0K0", "M30"}},
      // An earlier run's speed in entry 1 must not reach a program without paths.
      {"no path in the table",
       [](NcState& st) { st.pathCount = 0; },
       {"O1234(ABC)", "#627=1.500", "#106=-0.500", "G100Q1234M0Z40D50.100I0B15.500W10R0F1H3T1J1X15.0K0",
        "M30"}},
  };
  for (const auto& c : cases) {
    NcState st = ncState();
    c.change(st);
    EXPECT_EQ(g100ProgramLines(st), c.expected) << c.what;
  }
}

// The entry on its own refuses as the create command does, naming the cell.
TEST_F(AuxPrograms, G100RefusesBeforeWritingWhenAProgramNumberIsUnusable) {
  const auto refusal = [](const char* cells) {
    return std::string("調整&NCプログラム出力 の ") + cells +
           " のプログラム番号（O と数字）が読めません。\r\n処理を中止します。";
  };
  const char* bad[] = {"(O7001)", "", "O-", "O.", "P7001"};
  for (const char* f6 : bad) {
    putGear();  // the run's end put the state back
    session.user().clearRecords();
    ncState().settings.g65ProgramNumber = f6;
    EXPECT_TRUE(session.call("writeG100Program").isEmpty()) << f6;
    EXPECT_TRUE(programCell(3, 4).isEmpty()) << f6;
    ASSERT_EQ(session.user().messageBoxes().size(), 1u) << f6;
    EXPECT_EQ(session.user().messageBoxes()[0].prompt, refusal("F6")) << f6;
  }
  putGear();
  session.user().clearRecords();
  ncState().settings.g100ProgramNumber = "O99999999999";  // overflows the 32-bit q
  session.call("writeG100Program");
  EXPECT_TRUE(programCell(3, 4).isEmpty());
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  EXPECT_EQ(session.user().messageBoxes()[0].prompt, refusal("F5"));
}

TEST_F(AuxPrograms, G65CoolantLineOnlyForExactWetOrDry) {
  // U and V both repeat uvWordValue. H10 is fixed text and only happens to equal the fixture's
  // wWordValue: the last test has W4 in the G100 line and still H10 here.
  const std::string block = "G65P9000M0A0J0D100C0H10U0.5V0.5W0";
  const struct {
    const char* coolant;
    Lines expected;
  } cases[] = {
      {"WET", {"O7001(ABC)", "#110=2(1 DRY 2 WET)", block, "M99"}},
      {"DRY", {"O7001(ABC)", "#110=1(1 DRY 2 WET)", block, "M99"}},
      {"wet", {"O7001(ABC)", block, "M99"}},
      {"", {"O7001(ABC)", block, "M99"}},
  };
  for (const auto& c : cases) {
    NcState st = ncState();
    st.settings.coolant = c.coolant;
    EXPECT_EQ(g65ProgramLines(st), c.expected) << c.coolant;
  }
  // The cutter diameter is plain here, unlike the main program's pattern.
  NcState st = ncState();
  // The state is still WET, so the coolant line is present and the G65 block has index 2. Without
  // that line it would be index 1.
  st.settings.cutterDiameter = 125.25;
  st.settings.uvWordValue = -2;
  EXPECT_EQ(g65ProgramLines(st)[2], "G65P9000M0A0J0D125.25C0H10U-2V-2W0");
}

TEST_F(AuxPrograms, G65ProgramIsWrittenIntoColumnF) {
  ncState().settings.coolant = "MIST";
  session.call("writeG65Program");
  EXPECT_EQ(column(6, 3, 6),
            (Lines{"\"O7001(ABC)\"", "\"G65P9000M0A0J0D100C0H10U0.5V0.5W0\"", "\"M99\"", "Empty"}));
}

TEST_F(AuxPrograms, ProgramsFromTheAdjustmentSheetCells) {
  auto adj = session.sheet(model::sheet::kNcOutput.name);
  adj->put("C27", Value::text("GEAR-1"));
  adj->put("F4", Value::text("O70002"));
  adj->put("F5", Value::text("O1235"));
  adj->put("F6", Value::text("O7003"));
  adj->put("O5", 31.0);
  adj->put("O10", 66.25);
  adj->put("O11", 0.0);
  adj->put("O16", 90.0);
  adj->put("O26", 0.0);
  adj->put("G29", -0.01);
  adj->put("C5", 4.0);
  adj->put("J4", 1.25);
  adj->put("J5", 2.0);
  adj->put("J6", Value::text("DRY"));
  adj->put("J7", 7.0);
  session.sheet(model::sheet::kSingleCutterDiagram.name)->put("C4", 1.0);
  session.sheet(model::sheet::kSingleCutterDiagram.name)->put("C5", 800.0);
  session.call("readNcSettings");
  session.call("writeG100Program");
  session.call("writeG65Program");
  EXPECT_EQ(column(4, 3, 8),
            (Lines{"\"O1235(GEAR-1)\"", "\"#130=7(CENTER NO)\"", "\"#627=-0.010\"", "\"#106=0.000\"",
                   "\"G100Q1235M0Z31D66.250I0B0.000W4R800F1H2T3J2X15.0K0\"", "\"M30\""}));
  EXPECT_EQ(column(6, 3, 6), (Lines{"\"O7003(GEAR-1)\"", "\"#110=1(1 DRY 2 WET)\"",
                                    "\"G65P9000M0A0J0D90C0H10U1.25V1.25W0\"", "\"M99\""}));
  EXPECT_EQ(ncState().processCounter, 5);
}

}  // namespace
}  // namespace vel::nc
