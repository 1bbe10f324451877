// Saving a job into a records database file in a temporary folder, and the
// connection commands around it.
#include "records/save_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "records/records_connection.h"
#include "records/records_state.h"
#include "records/sqlite_db.h"
#include "tests/records/record_sheets.h"
#include "tests/support/temp_folder.h"

namespace vel::records {
namespace {

namespace fs = std::filesystem;

using namespace sheet_names;
constexpr const char* kNotAdded = "データベースに未登録のデータを、ID";
constexpr const char* kFailureNotice = "エラーが発生しました砂森へ不具合内容を連絡してください";
const model::ProtectOptions kListProtection{true, true, true, true};

class RecordsDb : public ::testing::Test {
 protected:
  fs::path root = testing::makeTempFolder("vel-records-");
  fs::path file = root / "jobs.db";
  hostsim::Session session{[](const std::string& n) { return velFindEntry(n.c_str()); },
                           hostsim::makeStandardWorkbook(root.string())};
  hostsim::Worksheet& db = *session.sheet(kDb);

  void SetUp() override {
    session.bind();
    testing::useNewRecordsDatabase(session, file);
    db.put("C5", Value::text("P-001"));
    db.put("C7", Value::text("Pinion"));
    auto& hob = *session.sheet(kHob);
    hob.put("C5", 30.0);
    hob.put("C6", 2.0);
    hob.put("C7", 20.0);
    hob.put("C8", 15.5);
    session.sheet(kSetup)->put("M2", Value::text("T1"));
    session.sheet(kTools)->put("D3", Value::text("T1"));
    session.sheet(kTools)->put("D4", 12.5);
  }
  void TearDown() override {
    session.tearDown();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  Value save() { return saveToDatabase(session); }
  std::vector<std::string> prompts() {
    std::vector<std::string> out;
    for (const auto& b : session.user().messageBoxes()) out.push_back(b.prompt);
    return out;
  }
  // One field of a stored row, straight from the file.
  Value stored(int id, const std::string& column) {
    Database d = Database::openExisting(testing::recordsTable(file));
    Statement st(d, "SELECT * FROM ALL_DATA WHERE ID = ?");
    st.bindAll({Value::longValue(id)});
    if (!st.step()) return Value::text("<no row>");
    return st.column(st.columnIndex(column));
  }
  int rowCount() {
    Database d = Database::openExisting(testing::recordsTable(file));
    Statement st(d, "SELECT COUNT(*) FROM ALL_DATA");
    st.step();
    return toInt32(st.column(0));
  }
  // A save refused with `message`, of a new job and of the stored job 1,
  // whose comment C9 was changed: nothing reaches the database or the header.
  void expectRefusedSave(const std::string& message) {
    for (const Value& id : {Value(), Value::number(1)}) {
      db.put("C2", id);
      session.user().clearRecords();
      session.user().answer(model::kAnswerOk);
      session.clearDebugLines();
      EXPECT_EQ(save(), Value::boolean(false));
      EXPECT_EQ(prompts(), std::vector<std::string>{message});
      EXPECT_TRUE(session.debugLines().empty());
      EXPECT_EQ(rowCount(), 1);
      EXPECT_EQ(stored(1, "comment"), Value::text(""));
      EXPECT_EQ(db.cell("C2"), id);
      EXPECT_EQ(session.user().unexpected(), std::vector<std::string>{});
    }
  }
  void runSql(const std::string& sql, const std::vector<Value>& params = {}) {
    Database d = Database::openExisting(testing::recordsTable(file));
    d.execute(sql, params);
  }
};

TEST_F(RecordsDb, NewJobIsInsertedThenFilledAndNamedInTheHeader) {
  session.user().answer(model::kAnswerOk);
  EXPECT_EQ(save(), Value::boolean(true));

  ASSERT_EQ(rowCount(), 1);
  EXPECT_EQ(db.cell("C2"), Value::number(1));
  const Value c3 = db.cell("C3"), c4 = db.cell("C4");
  ASSERT_EQ(c3.type(), ValueType::Date);
  ASSERT_EQ(c4.type(), ValueType::Date);
  EXPECT_EQ(stored(1, "createdDate"), c3);
  EXPECT_EQ(stored(1, "updateTime"), c4);
  EXPECT_EQ(stored(1, "partName"), Value::text("Pinion"));
  EXPECT_EQ(stored(1, "Beta"), Value::number(15.5));
  EXPECT_EQ(stored(1, "toolSpec"), Value::text("12.5,,,,,"));
  EXPECT_EQ(stored(1, "roughProcessX"), Value::text(std::string(67, ',')));

  EXPECT_EQ(prompts(), (std::vector<std::string>{std::string(kNotAdded) + "1" + "として追加しました。"}));
  EXPECT_TRUE(db.isProtected());
  EXPECT_EQ(db.protectOptions(), kListProtection);

  // The insert and both updates are traced with their values in place; the
  // identity lookup is not.
  const auto& lines = session.debugLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "INSERT INTO ALL_DATA (createdDate) VALUES (" + dateText(c3.rawDouble()) + ")");
  EXPECT_EQ(lines[1].rfind("UPDATE ALL_DATA SET updateTime = " + dateText(c4.rawDouble()) +
                               ", productionNum = P-001, customerName = , partName = Pinion,",
                           0),
            0u)
      << lines[1];
  EXPECT_NE(lines[1].find("Z = 30, Mn = 2, Pa = 20, Beta = 15.5, ToolName = T1 WHERE ID = 1"),
            std::string::npos);
  EXPECT_EQ(lines[2].rfind("UPDATE ALL_DATA SET HobGeneration = ", 0), 0u);
  EXPECT_NE(lines[2].find("toolSpec = 12.5,,,,,, toothFinish"), std::string::npos);
  EXPECT_NE(lines[2].find(" WHERE ID = 1"), std::string::npos);
  EXPECT_EQ(recordsState().connection, nullptr);
  EXPECT_EQ(session.user().unexpected(), std::vector<std::string>{});
}

TEST_F(RecordsDb, SavingTheSameJobAgainUpdatesItsRow) {
  session.user().answer(model::kAnswerOk).answer(model::kAnswerOk);
  ASSERT_EQ(save(), Value::boolean(true));
  const Value created = stored(1, "createdDate");
  db.put("C9", Value::text("second save"));
  session.clearDebugLines();
  EXPECT_EQ(save(), Value::boolean(true));

  EXPECT_EQ(rowCount(), 1);
  EXPECT_EQ(prompts().back(), "データベースにID1を更新しました。");
  EXPECT_EQ(stored(1, "comment"), Value::text("second save"));
  EXPECT_EQ(stored(1, "createdDate"), created);
  EXPECT_EQ(stored(1, "updateTime"), db.cell("C4"));
  // The update-time query and the two updates; no insert.
  ASSERT_EQ(session.debugLines().size(), 3u);
  EXPECT_EQ(session.debugLines()[0], "SELECT * FROM ALL_DATA WHERE ID = 1");
  EXPECT_EQ(session.debugLines()[1].rfind("UPDATE ALL_DATA SET updateTime", 0), 0u);
}

TEST_F(RecordsDb, ChangedKeyFieldsAskBeforeOverwriting) {
  session.user().answer(model::kAnswerOk);
  ASSERT_EQ(save(), Value::boolean(true));
  db.put("C7", Value::text("pinion"));  // letter case only: still a change
  session.sheet(kHob)->put("C5", 31.0);
  db.put("C9", Value::text("changed"));

  // No: nothing is saved, and the save is refused as the other checks
  // refuse it, so that its caller does not go on as after a save.
  session.user().clearRecords();
  session.user().answer(model::kAnswerNo).answer(model::kAnswerOk);
  const Value ok = saveToDatabase(session);
  const auto& boxes = session.user().messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].prompt, "部品名、歯数、が変更されています。\r\n保存を継続しますか？");
  EXPECT_EQ(boxes[0].buttons, model::kMsgYesNoQuestion);
  EXPECT_EQ(boxes[0].title, std::optional<std::string>("確認"));
  EXPECT_EQ(boxes[1].prompt, "処理を中断します");
  EXPECT_EQ(ok, Value::boolean(false));
  EXPECT_EQ(stored(1, "partName"), Value::text("Pinion"));
  EXPECT_EQ(recordsState().connection, nullptr);

  // Yes: saved.
  session.user().clearRecords();
  session.user().answer(model::kAnswerYes).answer(model::kAnswerOk);
  EXPECT_EQ(save(), Value::boolean(true));
  EXPECT_EQ(stored(1, "partName"), Value::text("pinion"));
  EXPECT_EQ(stored(1, "Z"), Value::number(31));
}

TEST_F(RecordsDb, RefusalsLeaveTheDatabaseAsItWas) {
  // An ID with no row.
  db.put("C2", 12.0);
  session.user().answer(model::kAnswerOk);
  EXPECT_EQ(save(), Value::boolean(false));
  EXPECT_EQ(prompts(), (std::vector<std::string>{"ID : 12 は存在しません。\r\n処理を中止します。"}));
  EXPECT_TRUE(session.debugLines().empty());  // the key-field query is not traced
  EXPECT_EQ(rowCount(), 0);

  // Another workbook saved the job after this one loaded it.
  db.put("C2", Value());
  session.user().clearRecords();
  session.user().answer(model::kAnswerOk).answer(model::kAnswerOk);
  ASSERT_EQ(save(), Value::boolean(true));
  runSql("UPDATE ALL_DATA SET updateTime = updateTime + 1.0 / 86400 WHERE ID = 1");
  const Value comment = stored(1, "comment");
  db.put("C9", Value::text("lost?"));
  session.sheet(kHob)->select();
  session.clearDebugLines();
  EXPECT_EQ(save(), Value::boolean(false));
  EXPECT_EQ(prompts().back(), "更新日時が不整合です。\r\n処理を中止します。");
  EXPECT_EQ(session.application().activeSheet()->name(), kDb);
  EXPECT_EQ(stored(1, "comment"), comment);
  ASSERT_EQ(session.debugLines().size(), 1u);  // the update-time query only
  EXPECT_EQ(session.debugLines()[0], "SELECT * FROM ALL_DATA WHERE ID = 1");
}

TEST_F(RecordsDb, ASaveWaitingOnAnotherWorkbooksLockDoesNotOverwriteItsSave) {
  session.user().answer(model::kAnswerOk);
  ASSERT_EQ(save(), Value::boolean(true));
  db.put("C9", Value::text("mine"));

  // Another workbook saves the same job: it holds the write lock when this
  // save reads the stored update time, and commits while this save waits
  // for the lock.
  Database other = Database::openExisting(testing::recordsTable(file));
  other.begin();
  other.execute("UPDATE ALL_DATA SET comment = ?, updateTime = updateTime + 1.0 / 86400 WHERE ID = 1",
                {Value::text("theirs")});
  std::thread commitLater([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.commit();
  });
  session.user().clearRecords();
  session.user().answer(model::kAnswerOk);
  const Value ok = save();
  commitLater.join();

  EXPECT_EQ(ok, Value::boolean(false));
  EXPECT_EQ(prompts(), (std::vector<std::string>{"更新日時が不整合です。\r\n処理を中止します。"}));
  EXPECT_EQ(stored(1, "comment"), Value::text("theirs"));
  EXPECT_EQ(session.application().activeSheet()->name(), kDb);
  EXPECT_TRUE(db.isProtected());
  EXPECT_EQ(db.protectOptions(), kListProtection);
  EXPECT_EQ(recordsState().connection, nullptr);
}

TEST_F(RecordsDb, EverySaveMovesTheStoredUpdateTimeForward) {
  session.user().answer(model::kAnswerOk).answer(model::kAnswerOk).answer(model::kAnswerOk);
  ASSERT_EQ(save(), Value::boolean(true));
  // The row was last saved in this very second, or by a workbook whose
  // clock runs ahead: the next save must still give it a later time, or a
  // workbook that loaded the earlier save would pass the check.
  const double ahead = nowSerial() + 1.0 / 24;
  runSql("UPDATE ALL_DATA SET updateTime = ? WHERE ID = 1", {Value::date(ahead)});
  db.put("C4", Value::date(ahead));
  ASSERT_EQ(save(), Value::boolean(true));
  const Value after = stored(1, "updateTime");
  ASSERT_EQ(after.type(), ValueType::Date);
  EXPECT_GT(after.rawDouble(), ahead);
  EXPECT_EQ(db.cell("C4"), after);

  // The workbook that still holds the earlier time is refused.
  db.put("C4", Value::date(ahead));
  db.put("C9", Value::text("stale"));
  EXPECT_EQ(save(), Value::boolean(false));
  EXPECT_EQ(prompts().back(), "更新日時が不整合です。\r\n処理を中止します。");
  EXPECT_EQ(stored(1, "updateTime"), after);
}

TEST_F(RecordsDb, ACommaInAJoinedCellRefusesTheSaveAndNamesTheCell) {
  struct Case {
    const char* sheet;
    const char* cell;
  } cases[] = {
      {model::sheet::kNcOutput.name, "C27"},  // the program title
      {kHob, "S18"},                          // the last value of its field
      {kTools, "D9"},                         // a dimension of the job's tool
      {kSetup, "J80"},                        // the last row of the rough table
  };
  session.user().answer(model::kAnswerOk);
  ASSERT_EQ(save(), Value::boolean(true));
  const Value saved = stored(1, "makeProg");
  db.put("C9", Value::text("not saved"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    auto& sheet = *session.sheet(c.sheet);
    const Value before = sheet.cell(c.cell);
    sheet.put(c.cell, Value::text("GEAR-1,REV-B"));
    expectRefusedSave(
        std::string(c.sheet) + " のセル " + c.cell +
        " に「,」が含まれています。\r\n「,」を含む値はデータベースに保存できません。\r\n処理を中止します。");
    EXPECT_EQ(stored(1, "makeProg"), saved);
    sheet.put(c.cell, before);
  }
  // A comma in a field of its own is stored as it is.
  db.put("C9", Value::text("one, two"));
  session.user().answer(model::kAnswerOk);
  EXPECT_EQ(save(), Value::boolean(true));
  EXPECT_EQ(stored(1, "comment"), Value::text("one, two"));
}

// A job keeps G13:H33 and I13:J80 of its root-offset tables; the run reads
// down to row 113. A number that the record cannot keep refuses the save,
// naming the cell, so a saved job always runs as the one on the sheets.
TEST_F(RecordsDb, ANumberBelowTheKeptRowsOfATableRefusesTheSave) {
  auto& setup = *session.sheet(kSetup);
  session.user().answer(model::kAnswerOk);
  ASSERT_EQ(save(), Value::boolean(true));
  const Value saved = stored(1, "rootProcessX");
  db.put("C9", Value::text("not saved"));
  struct Case {
    const char* cell;
    const char* kept;
  } cases[] = {{"G34", "G13:H33"}, {"H113", "G13:H33"}, {"I81", "I13:J80"}, {"J100", "I13:J80"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    setup.put(c.cell, 1.5);
    expectRefusedSave(std::string(c.cell) + " の歯底オフセット座標はデータベースに保存されません。" + c.kept +
                      " に入力してください。\r\n処理を中止します。");
    EXPECT_EQ(stored(1, "rootProcessX"), saved);
    setup.put(c.cell, Value());
  }
  // Below the rows the run reads, and a text below the table, are no part
  // of any table.
  setup.put("G114", 1.5);
  setup.put("H34", Value::text("memo"));
  session.user().clearRecords();
  session.user().answer(model::kAnswerOk);
  EXPECT_EQ(save(), Value::boolean(true));
  EXPECT_EQ(stored(1, "rootProcessX"), saved);
}

// The job cannot be collected: the save says why, stores nothing and
// reports failure, so a load after it loads nothing and a close stays open.
TEST_F(RecordsDb, AJobThatCannotBeCollectedIsToldAndNotSaved) {
  session.user().answer(model::kAnswerOk);
  ASSERT_EQ(save(), Value::boolean(true));
  struct Case {
    const char* sheet;
    const char* cell;
    Value value;
    std::string reason;
  } cases[] = {
      {kSetup, "M2", Value::text("T9"), "選択された工具「T9」が工具リストにありません。"},
      {kDb, "C3", Value::text("yesterday"),
       std::string(kDb) + " のセル C3 の「yesterday」は日付として読めません。"},
      {kDb, "C4", Value::text("2024/13/1"),
       std::string(kDb) + " のセル C4 の「2024/13/1」は日付として読めません。"},
      {kHob, "C6", Value::text("2mm"), std::string(kHob) + " のセル C6 の「2mm」は数値ではありません。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    auto& sheet = *session.sheet(c.sheet);
    const Value before = sheet.cell(c.cell);
    sheet.put(c.cell, c.value);
    session.user().clearRecords();
    session.user().answer(model::kAnswerOk);
    session.clearDebugLines();
    EXPECT_EQ(save(), Value::boolean(false));
    const std::string message = "現在のデータを保存できません。\r\n" + c.reason + "\r\n処理を中止します。";
    EXPECT_EQ(prompts(), std::vector<std::string>{message});
    EXPECT_EQ(session.debugLines(), std::vector<std::string>{message});
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(session.user().unexpected(), std::vector<std::string>{});
    sheet.put(c.cell, before);
  }
}

TEST_F(RecordsDb, StoredNullTextsCompareAsEmpty) {
  const double t = dateSerial(2024, 5, 1, 8, 0, 0);
  runSql(
      "INSERT INTO ALL_DATA (createdDate, updateTime, partName, Z, Mn, Pa, Beta) VALUES (?, ?, ?, 30, 2, 20, "
      "15.5)",
      {Value::date(t), Value::date(t), Value::text("Pinion")});
  db.put("C5", Value());  // stored as NULL
  db.put("C2", 1.0);
  db.put("C3", Value::date(t));
  db.put("C4", Value::date(t));
  session.user().answer(model::kAnswerOk);  // only the notice: no key-field question
  EXPECT_EQ(save(), Value::boolean(true));
  EXPECT_EQ(prompts(), (std::vector<std::string>{"データベースにID1を更新しました。"}));
  EXPECT_EQ(stored(1, "productionNum"), Value::text(""));
  EXPECT_EQ(stored(1, "createdDate"), Value::date(t));
}

TEST_F(RecordsDb, FailedTransactionRollsBackAndKeepsTheHeader) {
  runSql(
      "CREATE TRIGGER refuse AFTER UPDATE OF HobGeneration ON ALL_DATA "
      "WHEN NEW.makeProg LIKE '%refused%' BEGIN SELECT RAISE(ABORT, 'refused value'); END");
  session.sheet(model::sheet::kNcOutput.name)->put("C27", Value::text("refused"));
  const bool wasProtected = db.isProtected();
  const model::ProtectOptions protection = db.protectOptions();
  session.user().answer(model::kAnswerOk).answer(model::kAnswerOk);
  EXPECT_EQ(save(), Value::boolean(false));

  EXPECT_EQ(rowCount(), 0);  // the insert is rolled back with the updates
  const auto boxes = prompts();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], kFailureNotice);
  EXPECT_NE(boxes[1].find("refused value"), std::string::npos) << boxes[1];
  ASSERT_EQ(session.debugLines().size(), 4u);  // insert, two updates, the failure
  EXPECT_EQ(session.debugLines()[3], boxes[1]);
  // The header still names no row, so the next save is a new job again.
  EXPECT_EQ(db.cell("C2"), Value());
  EXPECT_EQ(db.cell("C3"), Value());
  EXPECT_TRUE(wasProtected);
  EXPECT_TRUE(db.isProtected());  // as it was before the save
  EXPECT_EQ(db.protectOptions(), protection);
  EXPECT_EQ(recordsState().connection, nullptr);

  session.sheet(model::sheet::kNcOutput.name)->put("C27", Value::text("fine"));
  session.user().clearRecords();
  session.user().answer(model::kAnswerOk);
  EXPECT_EQ(save(), Value::boolean(true));
  EXPECT_EQ(rowCount(), 1);
}

// Every database command tells the user when the file cannot be opened:
// the failure notice, then the reason, which also goes to the debug output.
class UnopenableDatabase : public RecordsDb {
 protected:
  struct Case {
    const char* what;
    std::string path;
    const char* detail;  // what the reason names besides the file
  };
  std::vector<Case> cases() {
    const fs::path text = root / "text.db", other = root / "other.db";
    if (!fs::exists(text)) {
      std::FILE* f = std::fopen(text.string().c_str(), "w");
      std::fputs("no database at all, just enough text to fill a header of a hundred bytes or so........", f);
      std::fclose(f);
      Database::createNew(other.string());
      Database d = Database::openExisting(other.string());
      d.execute("DROP TABLE ALL_DATA");
      d.execute("CREATE TABLE JOBS (ID INTEGER)");
    }
    return {{"missing file", (root / "missing.db").string(), "unable to open"},
#ifdef _WIN32
            // The DLLs open a file that is no SQLite file through ADO, as an
            // Access database, which the provider does not recognise.
            {"no database", text.string(), "Unrecognized database format"},
#else
            {"no database", text.string(), "not a database"},
#endif
            {"no ALL_DATA", other.string(), "ALL_DATA"},
            {"empty R7", "", ""},
            // SQLite would read a URI here: read-only, or without locks.
            {"URI", "file:" + file.string() + "?mode=ro", "URI"}};
  }
  // The record of ID 1 is stored and listed in row 14, the job on the
  // sheets is that record, and the database sheet is under the list
  // protection.
  void SetUp() override {
    RecordsDb::SetUp();
    session.user().answer(model::kAnswerOk);
    ASSERT_EQ(save(), Value::boolean(true));
    ASSERT_EQ(db.cell("B14"), Value::number(1));
    session.user().clearRecords();
    session.clearDebugLines();
  }
  // The report follows `at` other message boxes and `traced` statement lines.
  void expectReport(const Case& c, std::size_t at, std::size_t traced = 0) {
    const auto p = prompts();
    ASSERT_EQ(p.size(), at + 2);
    EXPECT_EQ(p[at], kFailureNotice);
    const std::string& reason = p[at + 1];
    EXPECT_NE(reason.find("データベースファイル"), std::string::npos) << reason;
    EXPECT_NE(reason.find(c.path), std::string::npos) << reason;
    EXPECT_NE(reason.find(c.detail), std::string::npos) << reason;
    ASSERT_EQ(session.debugLines().size(), traced + 1);
    EXPECT_EQ(session.debugLines().back(), reason);
    EXPECT_EQ(session.user().unexpected(), std::vector<std::string>{});
    EXPECT_TRUE(db.isProtected());
    EXPECT_EQ(db.protectOptions(), kListProtection);
    EXPECT_EQ(recordsState().connection, nullptr);
    EXPECT_FALSE(fs::exists(root / "missing.db"));  // opening never creates a file
  }
  void start(const Case& c) {
    db.put("R7", Value::text(c.path));
    db.select();
    session.user().clearRecords();
    session.clearDebugLines();
  }
};

TEST_F(UnopenableDatabase, SaveSaysWhyAndKeepsTheSheetProtected) {
  for (const auto& c : cases()) {
    for (const Value& id : {Value(), Value::number(1)}) {  // a new job, then the stored one
      SCOPED_TRACE(std::string(c.what) + (id.isEmpty() ? ", new job" : ", stored job"));
      db.put("C2", id);
      start(c);
      session.user().answer(model::kAnswerOk).answer(model::kAnswerOk);
      EXPECT_EQ(save(), Value::boolean(false));
      expectReport(c, 0);
    }
  }
  db.put("R7", Value::text(file.string()));
  EXPECT_EQ(rowCount(), 1);
}

TEST_F(UnopenableDatabase, ListLoadAndDeleteSayWhy) {
  for (const auto& c : cases()) {
    SCOPED_TRACE(c.what);
    start(c);
    session.user().answer(model::kAnswerOk).answer(model::kAnswerOk);
    session.call("refreshRecordList");
    expectReport(c, 0);
    EXPECT_EQ(db.cell("B14"), Value::number(1));

    start(c);
    db.put("C2", Value());
    db.rangeAt("B14")->select();
    session.user().answer(model::kAnswerNo).answer(model::kAnswerOk).answer(model::kAnswerOk);
    session.call("loadSelectedRecord");
    expectReport(c, 1);
    EXPECT_EQ(db.cell("C2"), Value());

    start(c);
    db.rangeAt("B14")->select();
    session.user().answer(model::kAnswerYes);  // then the notice and the two failure boxes
    for (int i = 0; i < 3; ++i) session.user().answer(model::kAnswerOk);
    session.call("deleteSelectedRecord");
    expectReport(c, 2, 1);
    EXPECT_EQ(session.debugLines()[0], "DELETE FROM ALL_DATA WHERE ID = 1");
    ASSERT_EQ(prompts().size(), 4u);
    EXPECT_EQ(prompts()[1], "ID : 1を削除します。");
    EXPECT_EQ(prompts()[3].rfind("ID : 1 を削除できませんでした。\r\n", 0), 0u) << prompts()[3];
  }
}

TEST_F(UnopenableDatabase, AFileLockedByAnotherWorkbookIsReported) {
  Database other = Database::openExisting(testing::recordsTable(file));
  other.execute("BEGIN EXCLUSIVE");
  start({"locked", file.string(), "locked"});
  session.user().answer(model::kAnswerOk).answer(model::kAnswerOk);
  EXPECT_EQ(save(), Value::boolean(false));
  expectReport({"locked", file.string(), "locked"}, 0);
  other.rollback();

  // Another workbook in the middle of its save: the file opens and reads,
  // and this save's transaction cannot begin.
  other.begin();
  db.put("C9", Value::text("waits"));
  session.user().clearRecords();
  session.clearDebugLines();
  session.user().answer(model::kAnswerOk).answer(model::kAnswerOk);
  EXPECT_EQ(save(), Value::boolean(false));
  other.rollback();
  const auto p = prompts();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0], kFailureNotice);
  EXPECT_NE(p[1].find("locked"), std::string::npos) << p[1];
  EXPECT_EQ(session.debugLines().back(), p[1]);
  EXPECT_TRUE(db.isProtected());
  EXPECT_EQ(db.protectOptions(), kListProtection);
  EXPECT_EQ(stored(1, "comment"), Value::text(""));
}

TEST_F(RecordsDb, CreateRefusesAnExistingFileAndRelativePaths) {
  runSql("INSERT INTO ALL_DATA (partName) VALUES (?)", {Value::text("keep")});
  session.user().clearRecords();
  session.user().answer(model::kAnswerOk);
  session.call("createRecordsDatabase", {Value::text(file.string())});
  EXPECT_EQ(rowCount(), 1);
  ASSERT_EQ(session.user().messageBoxes().size(), 1u);
  EXPECT_EQ(session.user().messageBoxes()[0].prompt,
            "データベースファイルを作成できません。\r\nファイル " + file.string() + " は既にあります。");

  const fs::path here = fs::current_path();
  fs::current_path(root);
  for (const char* path : {"relative.db", ""}) {
    session.user().answer(model::kAnswerOk);
    session.call("createRecordsDatabase", {Value::text(path)});
  }
  fs::current_path(here);
  EXPECT_FALSE(fs::exists(root / "relative.db"));
  EXPECT_EQ(session.user().messageBoxes().size(), 3u);
}

TEST_F(RecordsDb, ConnectionObjectsOpenAndRelease) {
  session.call("openDatabase", {Value::boolean(true)});
  ASSERT_NE(recordsState().connection, nullptr);
  ASSERT_NE(recordsState().recordset, nullptr);
  // Without the recordset flag the recordset is released unclosed.
  session.call("closeDatabase", {Value::boolean(false)});
  EXPECT_EQ(recordsState().connection, nullptr);
  EXPECT_EQ(recordsState().recordset, nullptr);

  // Closing a recordset that was never opened fails.
  openDatabase(true);
  EXPECT_THROW(closeDatabase(true), Failure);
  releaseDatabase();

  // A semicolon in a folder name is just part of the path.
  const fs::path odd = root / "a;b" / "jobs.db";
  fs::create_directories(odd.parent_path());
  createRecordsDatabase(odd.string());
  db.put("R7", Value::text(odd.string()));
  EXPECT_NO_THROW(openDatabase(false));
  closeDatabase(false);
}

TEST_F(RecordsDb, ChoosingTheFileStoresItsPathWithPlainProtection) {
  session.user().chooseFile("/data/jobs.db").cancelFileDialog().answer(model::kAnswerOk);
  session.call("chooseDatabaseFile");
  EXPECT_EQ(db.cell("R7"), Value::text("/data/jobs.db"));
  EXPECT_TRUE(db.isProtected());
  EXPECT_EQ(db.protectOptions(), model::ProtectOptions{});

  session.call("chooseDatabaseFile");
  EXPECT_EQ(db.cell("R7"), Value::text("/data/jobs.db"));
  EXPECT_EQ(prompts(), (std::vector<std::string>{"キャンセルされました。"}));
  EXPECT_EQ(session.user().messageBoxes()[0].title, std::nullopt);
}

TEST(StatementTrace, ShowsBoundValuesInPlaceOfTheirParameters) {
  const double d = dateSerial(2024, 5, 1, 8, 0, 0);
  EXPECT_EQ(tracedStatement("UPDATE T SET a = ?, b = ?, c = ? WHERE ID = ?",
                            {Value::text("x?y"), Value::date(d), Value::null(), Value::longValue(7)}),
            "UPDATE T SET a = x?y, b = " + dateText(d) + ", c = Null WHERE ID = 7");
  EXPECT_EQ(tracedStatement("SELECT '?' FROM T WHERE a = ?", {Value::number(0.5)}),
            "SELECT '?' FROM T WHERE a = 0.5");
}

}  // namespace
}  // namespace vel::records
