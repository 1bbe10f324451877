// The workbook's event wiring in every session: change events run their
// sheet's handler entry, the open and before-close events theirs, all only
// while events are on; buttons reach their macros by name.
#include <gtest/gtest.h>

#include "host/model/workbook_sheets.h"
#include "host/runtime/failure.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"

namespace vel::hostsim {
namespace {

constexpr const char* kSetup = model::sheet::kSingleCutterDiagram.name;

VelEntry libraryEntry(const std::string& name) { return velFindEntry(name.c_str()); }

// Each test gets a bound session of its own. The check for unexpected user prompts comes before
// the session is torn down, so a test that provokes a message box has to queue its answer first.
class EventWiring : public ::testing::Test {
 protected:
  void SetUp() override { session.bind(); }
  void TearDown() override {
    EXPECT_TRUE(session.user().unexpected().empty());
    session.tearDown();
  }
  Session session{libraryEntry};
};

TEST_F(EventWiring, AChangeRunsTheSheetsHandlerOnlyWhileEventsAreOn) {
  auto setup = session.sheet(kSetup);
  // The handler makes the three conversion switches equal.
  session.enter(kSetup, "C32", Value::text("あり"));
  // Only C32 was entered, so the same text in D32 and E32 can only come from the handler.
  for (const char* a : {"C32", "D32", "E32"}) EXPECT_EQ(setup->cell(a), Value::text("あり")) << a;
  EXPECT_TRUE(session.application().enableEvents());
  EXPECT_TRUE(setup->isProtected());

  session.application().setEnableEvents(false);
  session.enter(kSetup, "C32", Value::text("なし"));
  EXPECT_EQ(setup->cell("C32"), Value::text("なし"));
  // D32 keeps the text from the first half: with events off the entry into C32 is stored, but no
  // handler copies it across.
  EXPECT_EQ(setup->cell("D32"), Value::text("あり"));
}

TEST(EventWiringByName, SheetsWhoseHandlerTheLibraryLacksHaveNone) {
  // A library without the single-cutter sheet's handler.
  Session session([](const std::string& name) {
    return name == "onSingleCutterDiagramSheetChange" ? nullptr : libraryEntry(name);
  });
  EXPECT_FALSE(session.sheet(kSetup)->hasChangeHandler());
  Session full(libraryEntry);
  EXPECT_TRUE(full.sheet(kSetup)->hasChangeHandler());
  const std::pair<const char*, const char*> handlers[] = {
      {model::sheet::kHobGeneration.name, "onHobGenerationSheetChange"},
      {model::sheet::kNcOutput.name, "onNcOutputSheetChange"},
      {model::sheet::kToothThickness.name, "onToothThicknessSheetChange"}};
  for (const auto& [sheet, entry] : handlers)
    EXPECT_EQ(full.sheet(sheet)->hasChangeHandler(), full.hasEntry(entry)) << sheet;
  EXPECT_FALSE(full.sheet(model::sheet::kSettings.name)->hasChangeHandler());
}

TEST_F(EventWiring, OpenRunsItsHandlerWhileEventsAreOn) {
  session.application().setEnableEvents(false);
  EXPECT_FALSE(raiseWorkbookOpen(session));
  EXPECT_EQ(session.application().activeSheet()->name(), model::sheet::kHobGeneration.name);
  session.application().setEnableEvents(true);
  // The template names no records database (R7 is empty): the list refresh
  // of the open handler says so.
  session.user().answer(model::kAnswerOk).answer(model::kAnswerOk);
  EXPECT_TRUE(raiseWorkbookOpen(session));
  EXPECT_EQ(session.application().activeSheet()->name(), model::sheet::kDatabase.name);
  ASSERT_EQ(session.user().messageBoxes().size(), 2u);
  EXPECT_EQ(session.user().messageBoxes()[0].prompt, "エラーが発生しました砂森へ不具合内容を連絡してください");
}

TEST_F(EventWiring, BeforeCloseAsksUnlessCancelIsSetOrEventsAreOff) {
  const struct {
    int answer;  // 0: no question expected
    bool cancelIn, eventsOn, cancelOut;
  } cases[] = {
      {model::kAnswerNo, false, true, false},
      {model::kAnswerCancel, false, true, true},
      {0, true, true, true},
      {0, false, false, false},
  };
  // The result is the Cancel flag after the event. A Cancel that comes in set stays set without a
  // question, and with events off the flag passes through unchanged; only the first two cases
  // reach the user, where the cancel answer turns false into true.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Clears the message boxes of the previous case, so that the count below is this case's alone.
    session.user().clearRecords();
    session.application().setEnableEvents(c.eventsOn);
    if (c.answer) session.user().answer(c.answer);
    EXPECT_EQ(raiseBeforeClose(session, c.cancelIn), c.cancelOut);
    EXPECT_EQ(session.user().messageBoxes().size(), c.answer ? 1u : 0u);
  }
  // The last case leaves events switched off.
  session.application().setEnableEvents(true);
}

TEST_F(EventWiring, ButtonsReachTheirMacrosWhateverTheEventsSwitch) {
  session.application().setEnableEvents(false);
  runMacro(session, "歯厚計算.enableEvents");  // the recovery macro of the sheet's own code
  EXPECT_TRUE(session.application().enableEvents());
  EXPECT_EQ(macroEntry(session, "createNcPrograms"), std::optional<std::string>("createNcPrograms"));
  EXPECT_EQ(macroEntry(session, "ｼﾝｸﾞﾙｶｯﾀｰ創成図.enableEvents2"),
            std::optional<std::string>("singleCutterDiagram_enableEvents2"));
  if (!session.hasEntry("redrawReferenceCircles")) {
    EXPECT_EQ(macroEntry(session, "redrawReferenceCircles"),
              std::optional<std::string>("refreshReferenceCircles"));
  }
  EXPECT_EQ(macroEntry(session, "noSuchMacro"), std::nullopt);
  EXPECT_THROW(runMacro(session, "noSuchMacro"), Failure);
  EXPECT_EQ(buttonEntry(session, model::sheet::kHobGeneration.name, "CommandButton_obdOnOff"),
            macroEntry(session, "toggleHobResultColumnsAB"));
}

}  // namespace
}  // namespace vel::hostsim
