// The run commands, the result clearing and the change handler of
// ｼﾝｸﾞﾙｶｯﾀｰ創成図 on the stand-in workbook with the worked single-cutter job.
#include "singlecutter/run_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "hostsim/call_count.h"
#include "hostsim/call_log.h"
#include "singlecutter/single_cutter_run.h"
#include "tests/singlecutter/cutter_workbook.h"
#include "tests/support/entry_call.h"
#include "tests/support/failure_notice.h"

namespace vel::singlecutter {
namespace {

using testing::CutterWorkbook;
using testing::kOff;
using testing::kSetup;

constexpr const char* kCoords = model::sheet::kMachiningCoordinates.name;
constexpr const char* kTooth = model::sheet::kToothChart.name;
constexpr const char* kRough = model::sheet::kRoughChart.name;
constexpr const char* kSettings = model::sheet::kSettings.name;

class RunCommands : public CutterWorkbook {
 protected:
  void SetUp() override {
    CutterWorkbook::SetUp();
    // The two rough set-ups: a short root-offset table each (their column
    // holds nothing else from row 13 on).
    for (int col : {7, 9}) {
      for (int r = 0; r < 3; ++r) {
        putSetup(13 + r, col, 1.5 - 0.5 * r);
        putSetup(13 + r, col + 1, 0.2 * r);
      }
    }
    runWorkedHobGeneration();
    sheet(kSetup).select();
    session.log().clear();
  }

  // Every value of the three result sheets, as text, for comparing runs.
  std::vector<std::string> results() {
    std::vector<std::string> out;
    for (const char* name : {kCoords, kTooth, kRough})
      sheet(name).values().forEach({1, 1, 20000, 80}, [&](int r, int c, const Value& v) {
        out.push_back(std::string(name) + "!" + std::to_string(r) + "," + std::to_string(c) + "=" +
                      hostsim::valueText(v));
      });
    return out;
  }
  void runDirect(const result_layout::SetupTriple& t, int orient) {
    call("runSingleCutterCalculation",
         {Value::integer(t.col), Value::integer(t.resCol), Value::integer(t.coordCol),
          Value::integer(static_cast<int16_t>(orient))});
  }
  std::vector<std::string> logLines() { return session.log().lines(); }
};

struct CommandCase {
  const char* command;
  const char* clear;
  result_layout::SetupTriple columns;
};
const CommandCase kCommands[] = {
    {"runFinishingSetup1", "clearFinishingSetup1", result_layout::kFinishing1},
    {"runFinishingSetup2", "clearFinishingSetup2", result_layout::kFinishing2},
    {"runFinishingSetup3", "clearFinishingSetup3", result_layout::kFinishing3},
    {"runRoughSetup1", "clearRoughSetup1", result_layout::kRough1},
    {"runRoughSetup2", "clearRoughSetup2", result_layout::kRough2},
};

// Each command is its clear routine followed by the calculation of its
// column triple at the orientation 90: the sheets end up the same as when
// those two are called by hand, and unlike a run at orientation 0.
TEST_F(RunCommands, EachCommandClearsAndRunsItsSetupAtOrientation90) {
  for (const auto& c : kCommands) {
    SCOPED_TRACE(c.command);
    call(c.command);
    ASSERT_TRUE(boxes().empty()) << boxes().front().prompt;
    EXPECT_EQ(runCommandState().setupColumn, c.columns.col);
    EXPECT_EQ(runCommandState().resultColumn, c.columns.resCol);
    EXPECT_EQ(runCommandState().coordinateColumn, c.columns.coordCol);
    const auto byCommand = results();
    EXPECT_FALSE(sheet(kCoords).cell(8, c.columns.coordCol).isEmpty());

    call(c.clear);
    runDirect(c.columns, 0);
    EXPECT_TRUE(results() != byCommand);
    call(c.clear);
    runDirect(c.columns, 90);
    EXPECT_TRUE(results() == byCommand);
  }
}

// An outside diameter below the base circle (37.59) fails the finishing run after its
// clear: the failure is told, the old pass counts go with the coordinates,
// and the switches and the sheets are as they were before the run.
TEST_F(RunCommands, AFailedFinishingRunLeavesNoOldCountsAndPutsTheSwitchesBack) {
  call("runFinishingSetup1");
  ASSERT_TRUE(session.user().messageBoxes().empty());
  ASSERT_TRUE(sheet(kSetup).cell("C17").isNumeric());
  sheet(testing::kHobSheet).put("C13", Value::number(36));
  session.user().answer(model::kAnswerOk);
  call("runFinishingSetup1");
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  EXPECT_TRUE(vel::testing::isFailureNotice(session.user().messageBoxes()[0].prompt));
  EXPECT_TRUE(sheet(kSetup).cell("C17").isEmpty());
  EXPECT_TRUE(sheet(kSetup).cell("C18").isEmpty());
  EXPECT_TRUE(sheet(kCoords).cell(8, 2).isEmpty());
  EXPECT_TRUE(session.application().enableEvents());
  EXPECT_TRUE(session.application().screenUpdating());
  for (const char* s : {kSetup, kCoords, kTooth, kRough}) EXPECT_TRUE(sheet(s).isProtected()) << s;
}

TEST_F(RunCommands, RoughCommandsRefuseAnEmptyXColumnAndKeepOldResults) {
  struct Case {
    const char* command;
    int column;
    std::function<void(hostsim::Worksheet&)> fill;
    bool refused;
  };
  const Case cases[] = {
      {"runRoughSetup1", 7, [](hostsim::Worksheet&) {}, true},
      // Only the X column counts, and only rows 13..80 for set-up 2.
      {"runRoughSetup2", 9, [](hostsim::Worksheet& s) { s.put("J13", 1.0); }, true},
      {"runRoughSetup2", 9, [](hostsim::Worksheet& s) { s.put("I81:I100", 1.0); }, true},
      // A text counts as an entry; the reading then finds no numbers.
      {"runRoughSetup1", 7, [](hostsim::Worksheet& s) { s.put("G13", Value::text("x")); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto& setup = sheet(kSetup);
    setup.put("G13:J200", Value());
    c.fill(setup);
    sheet(kRough).put("B4", 7.0);
    sheet(kRough).put("H4", 7.0);
    session.user().clearRecords();
    session.log().clear();
    call(c.command);
    if (c.refused) {
      expectOnlyMessage("歯底オフセット座標を入力してください。", "計算を中止します。");
      EXPECT_TRUE(session.log().containing("ClearContents").empty());
      EXPECT_EQ(sheet(kRough).cell(4, c.column == 7 ? 2 : 8), Value::number(7));
    } else {
      EXPECT_FALSE(session.log().containing(std::string(kRough) + "!B4:G10000.ClearContents").empty());
    }
  }
}

TEST_F(RunCommands, ClearRoutineHostCallOrder) {
  call("clearRoughSetup2");
  const std::vector<std::string> expected = {
      "Application.ScreenUpdating=False",  std::string(kRough) + ".Unprotect",
      std::string(kCoords) + ".Unprotect", std::string(kRough) + "!H4:M10000.ClearContents",
      std::string(kRough) + ".Protect",    std::string(kCoords) + "!AD8:AF100.ClearContents",
      std::string(kCoords) + ".Protect",   std::string(kSetup) + ".Select",
      std::string(kSetup) + "!A1.Select",  "Application.ScreenUpdating=True",
  };
  EXPECT_EQ(logLines(), expected);
}

// Called from another sheet with screen updating off: the three sheets are
// cleared and protected again, A1 of the active sheet is selected, no sheet
// change, no event switch, and screen updating stays off.
TEST_F(RunCommands, ClearAllKeepsTheActiveSheetAndScreenUpdating) {
  sheet(kSettings).select();
  session.application().setScreenUpdating(false);
  session.log().clear();
  call("clearAllSingleCutterResults");
  const std::string t = kTooth, r = kRough, c = kCoords;
  const std::vector<std::string> expected = {
      "Application.ScreenUpdating=False",
      t + ".Unprotect",
      r + ".Unprotect",
      c + ".Unprotect",
      t + ".Unprotect",
      t + "!B7:BA10000.ClearContents",
      t + ".Protect",
      r + ".Unprotect",
      r + "!B4:AN10000.ClearContents",
      r + ".Protect",
      c + ".Unprotect",
      c + "!B8:AF100.ClearContents",
      c + ".Protect",
      std::string(kSettings) + "!A1.Select",
      "Application.ScreenUpdating=False",
  };
  EXPECT_EQ(logLines(), expected);
  EXPECT_EQ(session.application().activeSheet()->name(), kSettings);
  for (const char* name : {kTooth, kRough, kCoords}) EXPECT_TRUE(sheet(name).isProtected()) << name;
}

// A flank clear takes its own coordinate pairs and leaves the shared
// pass-angle columns (F, S) and the other flank; nothing above row 8 of the
// coordinate sheet is touched.
TEST_F(RunCommands, FlankClearLeavesPassAnglesAndTheOtherFlank) {
  auto& tooth = sheet(kTooth);
  auto& coords = sheet(kCoords);
  tooth.put("B7:AA20", 1.0);
  coords.put("B5:M20", 1.0);
  call("clearSetup1Flank1");
  const std::string cleared = "GHKLTUXY";
  for (char col = 'B'; col <= 'Z'; ++col) {
    const bool gone = cleared.find(col) != std::string::npos;
    EXPECT_EQ(tooth.cell(std::string(1, col) + "20").isEmpty(), gone) << col;
  }
  EXPECT_FALSE(tooth.cell("AA20").isEmpty());
  for (char col = 'B'; col <= 'M'; ++col) {
    const bool gone = std::string("BCDHIJ").find(col) != std::string::npos;
    EXPECT_EQ(coords.cell(std::string(1, col) + "8").isEmpty(), gone) << col;
    EXPECT_FALSE(coords.cell(std::string(1, col) + "5").isEmpty()) << col;
  }
}

// Rows left below the usual clear areas by a longer earlier run go too;
// other columns keep theirs.
TEST_F(RunCommands, ClearAlsoTakesStaleRowsBelowTheArea) {
  sheet(kCoords).put("B150", 1.0);
  sheet(kCoords).put("N150", 1.0);
  sheet(kTooth).put("AA10050", 1.0);
  call("clearFinishingSetup1");
  EXPECT_TRUE(sheet(kCoords).cell("B150").isEmpty());
  EXPECT_TRUE(sheet(kTooth).cell("AA10050").isEmpty());
  EXPECT_FALSE(sheet(kCoords).cell("N150").isEmpty());
}

// ---- the change handler -------------------------------------------------------

class DiagramSheetChange : public RunCommands {
 protected:
  void SetUp() override {
    RunCommands::SetUp();
    session.setChangeHandler(kSetup, "onSingleCutterDiagramSheetChange");
  }
  void expectListEverywhere(const std::string& list) {
    for (int col = 3; col <= 10; ++col) {
      const auto* v = sheet(kSetup).validationAt(4, col);
      ASSERT_NE(v, nullptr) << col;
      EXPECT_TRUE(v->present);
      EXPECT_EQ(v->formula1, list) << col;
      EXPECT_EQ(v->type, 3);
      EXPECT_EQ(v->alertStyle, 1);
      EXPECT_EQ(v->op, 1);
      EXPECT_TRUE(v->ignoreBlank && v->inCellDropdown && v->showInput && v->showError);
      EXPECT_EQ(v->imeMode, 0);
    }
  }
  void change(const char* address) {
    call("onSingleCutterDiagramSheetChange", {Value::object(sheet(kSetup).rangeAt(address))});
  }
};

TEST_F(DiagramSheetChange, OrderCellsOfferOnlyFreeNumbers) {
  struct Case {
    std::vector<std::pair<const char*, double>> cells;
    const char* list;
  };
  const Case cases[] = {
      {{{"C4", 1}, {"D4", 3}}, "2,4,5"},
      {{{"C4", 5}, {"D4", 3}, {"E4", 1}, {"G4", 2}, {"I4", 4}}, " "},
      // F4 is no order cell, so its number stays free.
      {{{"C4", 1}, {"F4", 2}}, "2,3,4,5"},
  };
  for (const auto& c : cases) {
    sheet(kSetup).rangeAt("C4:J4")->clearContents();
    for (const auto& [a, v] : c.cells) sheet(kSetup).put(a, v);
    session.enter(kSetup, c.cells.front().first, Value::number(c.cells.front().second));
    SCOPED_TRACE(c.list);
    expectListEverywhere(c.list);
    EXPECT_EQ(sheet(kSetup).activeCellPosition(), std::make_pair(4, 10));
    EXPECT_TRUE(sheet(kSetup).isProtected());
    EXPECT_TRUE(session.application().enableEvents());
  }
}

// The switch copied to C32:E32 is the changed cell's value, also when the
// active cell has moved on, and also for a change that covers row 4 too.
TEST_F(DiagramSheetChange, SwitchRowCopiesTheChangedCell) {
  session.enter(kSetup, "D32", Value::text("あり"));
  for (const char* a : {"C32", "D32", "E32"}) EXPECT_EQ(sheet(kSetup).cell(a), Value::text("あり")) << a;

  sheet(kSetup).put("E32", Value::text("なし"));
  sheet(kSetup).rangeAt("D33")->select();
  change("E32");
  for (const char* a : {"C32", "D32", "E32"}) EXPECT_EQ(sheet(kSetup).cell(a), Value::text("なし")) << a;

  sheet(kSetup).put("J4", Value::text("x"));
  sheet(kSetup).put("C32", Value::text("あり"));
  change("C4:C32");
  for (const char* a : {"C32", "D32", "E32"}) EXPECT_EQ(sheet(kSetup).cell(a), Value::text("あり")) << a;

  // A target of several areas: the row is met through the host's Intersect.
  sheet(kSetup).put("D32", Value::text("なし"));
  change("A1,D32");
  for (const char* a : {"C32", "D32", "E32"}) EXPECT_EQ(sheet(kSetup).cell(a), Value::text("なし")) << a;
  sheet(kSetup).put("C32", Value::text("あり"));
  change("A1,F32,B33");
  EXPECT_EQ(sheet(kSetup).cell("C32"), Value::text("あり"));
  EXPECT_EQ(sheet(kSetup).cell("D32"), Value::text("なし"));
}

// Protection is switched on the handler's own sheet, whichever is active.
TEST_F(DiagramSheetChange, SwitchesProtectionOnItsOwnSheet) {
  sheet(kSettings).select();
  session.log().clear();
  sheet(kSetup).put("I13", 1.0);
  change("I13");
  const std::vector<std::string> expected = {
      "Application.EnableEvents=False", std::string(kSetup) + ".Unprotect", std::string(kSetup) + ".Protect",
      "Application.EnableEvents=True"};
  EXPECT_EQ(logLines(), expected);
  EXPECT_TRUE(sheet(kSettings).isProtected());
}

// A text in an order cell fails the conversion: the handler stops, says so
// and puts back events and its sheet's protection.
TEST_F(DiagramSheetChange, TextInAnOrderCellStopsTheHandler) {
  sheet(kSetup).put("D4", Value::text("abc"));
  session.user().answer(model::kAnswerOk);
  change("C4");
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  EXPECT_TRUE(vel::testing::isFailureNotice(session.user().messageBoxes()[0].prompt));
  EXPECT_TRUE(session.application().enableEvents());
  EXPECT_TRUE(sheet(kSetup).isProtected());
}

// The host runs the handler only while its events are on, so the handler
// asks nothing of them, and a failure turns them on again.
TEST_F(DiagramSheetChange, AFailedChangeByTheUserPutsEventsBackOnWithoutAskingTheHost) {
  sheet(kSetup).put("D4", Value::text("abc"));
  session.user().answer(model::kAnswerOk);
  hostsim::resetCallCounts();
  session.enter(kSetup, "C4", Value::number(1));
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  EXPECT_TRUE(vel::testing::isFailureNotice(session.user().messageBoxes()[0].prompt));
  EXPECT_GT(hostsim::callCounts().of("Application.EnableEvents put"), 0);
  EXPECT_EQ(hostsim::callCounts().of("Application.EnableEvents get"), 0);
  EXPECT_TRUE(session.application().enableEvents());
  EXPECT_TRUE(sheet(kSetup).isProtected());
}

TEST_F(DiagramSheetChange, BothIntersectionEntries) {
  auto range = [&](const char* s, const char* a) { return Value::object(sheet(s).rangeAt(a)); };
  for (const char* entry : {"isIntersecting", "singleCutterDiagram_isIntersecting"}) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(call(entry, {range(kSetup, "C4:J4"), range(kSetup, "D4")}), Value::boolean(true));
    EXPECT_EQ(call(entry, {range(kSetup, "C4:J4"), range(kSetup, "D5")}), Value::boolean(false));
    EXPECT_TRUE(vel::testing::isValueError(call(entry, {range(kSetup, "C4"), Value::number(1)})));
    EXPECT_TRUE(vel::testing::isValueError(call(entry, {range(kSetup, "C4"), range(kSettings, "C4")})));
  }
}

TEST_F(RunCommands, NavigationMenuOpensModelessOnceUntilClosed) {
  call("openNavigationMenu");
  auto menu = session.form(kNavigationMenuType);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isShown());
  EXPECT_EQ(menu->lastShowStyle(), 0);
  call("openNavigationMenu");
  EXPECT_EQ(session.form(kNavigationMenuType), menu);
  menu->closeBox();
  call("openNavigationMenu");
  auto again = session.form(kNavigationMenuType);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, menu);
  EXPECT_TRUE(again->isShown());
  EXPECT_TRUE(session.user().unexpected().empty());
}

}  // namespace
}  // namespace vel::singlecutter
