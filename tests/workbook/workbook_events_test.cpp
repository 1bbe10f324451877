// The workbook's open and before-close events on the stand-in workbook over a
// records database in a temporary folder, and the event recovery and
// intersection entries.
#include "workbook/workbook_events.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "records/sqlite_db.h"
#include "tests/support/entry_call.h"
#include "tests/support/temp_folder.h"

namespace vel::workbook {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDb = model::sheet::kDatabase.name;
constexpr const char* kHob = model::sheet::kHobGeneration.name;
constexpr const char* kSetup = model::sheet::kSingleCutterDiagram.name;
constexpr const char* kTools = model::sheet::kToolList.name;
constexpr const char* kQuestion = "データベースにも現在のデータを保存しますか？";


class WorkbookEvents : public ::testing::Test {
 protected:
  // Members are built in declaration order, and each of these needs an earlier one: the file path
  // and the workbook take the folder, and the sheet reference takes the session.
  fs::path root = testing::makeTempFolder("vel-workbook-");
  fs::path file = root / "jobs.db";
  hostsim::Session session{[](const std::string& n) { return velFindEntry(n.c_str()); },
                           hostsim::makeStandardWorkbook(root.string())};
  hostsim::Worksheet& db = *session.sheet(kDb);

  // Prepares a job that can be saved. The same tool name stands in the setup sheet's M2 and in the
  // tool list's D3; a test makes collecting the job fail by putting a name in M2 that the list
  // lacks.
  void SetUp() override {
    session.bind();
    testing::useNewRecordsDatabase(session, file);
    db.put("C5", Value::text("P-001"));
    auto& hob = *session.sheet(kHob);
    hob.put("C5", 30.0);
    hob.put("C6", 2.0);
    hob.put("C7", 20.0);
    session.sheet(kSetup)->put("M2", Value::text("T1"));
    session.sheet(kTools)->put("D3", Value::text("T1"));
  }
  // The session goes down before its folder is deleted. The error-code overload keeps a failed
  // removal from throwing out of the teardown.
  void TearDown() override {
    session.tearDown();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // The host's before-close call; the Cancel it gets back.
  Value close(Value cancel = Value::boolean(false)) {
    std::vector<Value> args = {cancel};
    session.call("handleBeforeClose", args);
    return args[0];
  }
  std::vector<std::string> prompts() {
    std::vector<std::string> out;
    for (const auto& b : session.user().messageBoxes()) out.push_back(b.prompt);
    return out;
  }
  int rowCount() {
    records::Database d = records::Database::openExisting(testing::recordsTable(file));
    records::Statement st(d, "SELECT COUNT(*) FROM ALL_DATA");
    st.step();
    return toInt32(st.column(0));
  }
};

// The cases share one database, so the saving case stands last: the two before it must still find
// 0 rows, and it then leaves 1 with ID 1.
TEST_F(WorkbookEvents, CloseQuestionDecidesWhetherToSaveAndWhetherToStayOpen) {
  struct Case {
    const char* what;
    std::vector<int> answers;  // the close question first, then the save's own boxes
    bool cancel;
    int rows;
    std::vector<std::string> later;  // prompts after the question
  } cases[] = {
      {"no", {model::kAnswerNo}, false, 0, {}},
      {"cancel or escape", {model::kAnswerCancel}, true, 0, {}},
      {"yes, saved", {model::kAnswerYes, model::kAnswerOk}, false, 1,
       {"データベースに未登録のデータを、ID1として追加しました。"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    session.user().clearRecords();
    for (int a : c.answers) session.user().answer(a);
    // Cancel goes in as False, so a True coming back was set by the handler.
    EXPECT_EQ(close(), Value::boolean(c.cancel));
    const auto& boxes = session.user().messageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].prompt, kQuestion);
    EXPECT_EQ(boxes[0].buttons, model::kMsgYesNoCancelQuestion);
    EXPECT_EQ(boxes[0].title, std::optional<std::string>("確認"));
    const auto p = prompts();
    // Skips the question itself; the non-empty check above makes stepping past the first element
    // valid.
    EXPECT_EQ(std::vector<std::string>(p.begin() + 1, p.end()), c.later);
    EXPECT_EQ(rowCount(), c.rows);
    EXPECT_TRUE(session.user().unexpected().empty());
  }
}

TEST_F(WorkbookEvents, RefusedSaveKeepsTheWorkbookOpen) {
  db.put("C2", 12.0);  // an ID with no row
  session.user().answer(model::kAnswerYes).answer(model::kAnswerOk);
  EXPECT_EQ(close(), Value::boolean(true));
  EXPECT_EQ(prompts(), (std::vector<std::string>{kQuestion, "ID : 12 は存在しません。\r\n処理を中止します。"}));
  EXPECT_EQ(rowCount(), 0);
}

// In both cases Cancel must come back True, and the last box must show the same text as the single
// debug line.
TEST_F(WorkbookEvents, SaveFailingBeforeItsTransactionKeepsTheWorkbookOpenAndSaysWhy) {
  // The tool name stands in no column of the tool list: collecting the job
  // fails; so does opening a file that is not there.
  struct Case {
    const char* what;
    const char* toolName;
    std::string path;
    std::size_t boxes;  // the question, then the reason; the save adds its failure notice to its own
  } cases[] = {
      {"unknown tool", "T9", file.string(), 2},
      {"missing file", "T1", (root / "missing.db").string(), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    session.user().clearRecords();
    session.clearDebugLines();
    // Both cells are written in every case, so the second case gets its valid tool name back and
    // fails on the path alone.
    session.sheet(kSetup)->put("M2", Value::text(c.toolName));
    db.put("R7", Value::text(c.path));
    session.user().answer(model::kAnswerYes);
    // The question takes Yes and each further box an OK: 1 for the unknown tool, 2 for the missing
    // file.
    for (std::size_t i = 1; i < c.boxes; ++i) session.user().answer(model::kAnswerOk);
    EXPECT_EQ(close(), Value::boolean(true));
    const auto p = prompts();
    ASSERT_EQ(p.size(), c.boxes);
    EXPECT_FALSE(p.back().empty());
    ASSERT_EQ(session.debugLines().size(), 1u);
    EXPECT_EQ(session.debugLines()[0], p.back());
    EXPECT_TRUE(session.user().unexpected().empty());
  }
  // Counts the original database, not the missing path that R7 still holds.
  EXPECT_EQ(rowCount(), 0);
}

TEST_F(WorkbookEvents, DecliningTheSavesKeyFieldQuestionKeepsTheWorkbookOpen) {
  session.user().answer(model::kAnswerYes).answer(model::kAnswerOk);
  ASSERT_EQ(close(), Value::boolean(false));
  db.put("C5", Value::text("P-002"));  // a key field changed since the save

  session.user().clearRecords();
  session.user().answer(model::kAnswerYes).answer(model::kAnswerNo).answer(model::kAnswerOk);
  EXPECT_EQ(close(), Value::boolean(true));  // the job is not saved: the workbook stays open
  EXPECT_EQ(prompts().back(), "処理を中断します");
  EXPECT_TRUE(session.user().unexpected().empty());
}

// The number 1 counts as set just as True does, and comes back as the same value, not turned into
// a Boolean.
TEST_F(WorkbookEvents, CancelAlreadySetAsksNothing) {
  for (const Value& set : {Value::boolean(true), Value::number(1)}) {
    EXPECT_EQ(close(set), set);
    EXPECT_TRUE(session.user().messageBoxes().empty());
  }
}

TEST_F(WorkbookEvents, FailingQuestionLeavesCancelAsItWas) {
  session.tearDown();  // unbound: the message box cannot be shown
  EXPECT_EQ(close(), Value::boolean(false));
}

// The close at the start only serves to store one record. Blanking the first ID and selecting
// another sheet afterwards means that the opening alone can account for both the refilled list and
// the active sheet.
TEST_F(WorkbookEvents, OpenSelectsTheDatabaseSheetWithAFreshList) {
  session.user().answer(model::kAnswerYes).answer(model::kAnswerOk);
  ASSERT_EQ(close(), Value::boolean(false));
  auto list = db.findListObject("保管データ");
  ASSERT_NE(list, nullptr);
  session.call("refreshRecordList");
  const Value firstId = db.cell(14, 2);
  db.put(14, 2, Value());  // stale list contents
  session.sheet(kHob)->select();

  session.user().clearRecords();
  session.call("onWorkbookOpen");
  EXPECT_EQ(session.application().activeSheet()->name(), kDb);
  EXPECT_EQ(db.cell(14, 2), firstId);
  // Rules out a hollow pass: had the first refresh listed nothing, the comparison above would
  // match empty with empty.
  EXPECT_EQ(firstId, Value::number(1));
  EXPECT_TRUE(prompts().empty());
}

TEST_F(WorkbookEvents, OpenWithAnEmptyDatabaseSaysSoOnTheDatabaseSheet) {
  session.sheet(kHob)->select();
  session.user().answer(model::kAnswerOk);
  session.call("onWorkbookOpen");
  EXPECT_EQ(session.application().activeSheet()->name(), kDb);
  EXPECT_EQ(prompts(), (std::vector<std::string>{"空のデータベースです。"}));
}

// Screen updating is switched off as a witness: an entry that reset more than events would turn it
// back on. It is restored at the end of each round.
TEST_F(WorkbookEvents, EveryEnableEventsEntrySwitchesOnlyEventsOn) {
  for (const char* entry : {"enableEvents", "ncOutputSheet_enableEvents", "toothThicknessSheet_enableEvents",
                            "singleCutterDiagram_enableEvents", "singleCutterDiagram_enableEvents2"}) {
    SCOPED_TRACE(entry);
    auto& app = session.application();
    app.setEnableEvents(false);
    app.setScreenUpdating(false);
    session.call(entry);
    EXPECT_TRUE(app.enableEvents());
    EXPECT_FALSE(app.screenUpdating());
    session.call(entry);  // already on
    EXPECT_TRUE(app.enableEvents());
    app.setScreenUpdating(true);
  }
}

// C9 lies inside B5:D20, giving True. C9:C12 and D9:E12 are neighbours that share no cell, giving
// False. Ranges on two different sheets give a value error, not False.
TEST_F(WorkbookEvents, IntersectionEntries) {
  auto range = [&](const char* s, const char* a) { return Value::object(session.sheet(s)->rangeAt(a)); };
  for (const char* entry :
       {"ncOutputSheet_isIntersecting", "hobGenerationSheet_isIntersecting", "toothThicknessSheet_isIntersecting"}) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(session.call(entry, {range(kHob, "C9"), range(kHob, "B5:D20")}), Value::boolean(true));
    EXPECT_EQ(session.call(entry, {range(kHob, "C9:C12"), range(kHob, "D9:E12")}), Value::boolean(false));
    EXPECT_TRUE(vel::testing::isValueError(session.call(entry, {range(kHob, "C9"), range(kDb, "C9")})));
  }
}

}  // namespace
}  // namespace vel::workbook
