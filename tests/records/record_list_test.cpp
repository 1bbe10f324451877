// The stored-records list on the stand-in workbook over a records database
// in a temporary folder: refresh and sort, the selected key, the delete.
#include "records/record_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "records/sqlite_db.h"
#include "tests/support/temp_folder.h"

namespace vel::records {
namespace {

namespace fs = std::filesystem;
constexpr const char* kDbSheet = model::sheet::kDatabase.name;

struct Row {
  int id;
  double created, updated;
  std::string production;
  double z;
  std::string tool;
};

class RecordList : public ::testing::Test {
 protected:
  hostsim::Session session{[](const std::string& n) { return velFindEntry(n.c_str()); }};
  fs::path dir;
  std::string dbPath;

  void SetUp() override {
    // A folder of this process's own: the suite also runs beside itself
    // (the new-objects run).
    dir = vel::testing::makeTempFolder(
        "vel_list_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-");
    dbPath = (dir / "records.db").string();
    session.bind();
    vel::testing::useNewRecordsDatabase(session, dbPath);
    db().put("C2", Value::number(3));
    db().put("C5", Value::text("P-3"));
  }
  void TearDown() override {
    session.tearDown();
    fs::remove_all(dir);
  }

  hostsim::Worksheet& db() { return *session.sheet(kDbSheet); }

  void insert(const Row& r) {
    auto d = Database::openExisting(vel::testing::recordsTable(dbPath));
    d.execute(
        "INSERT INTO ALL_DATA (ID, createdDate, updateTime, productionNum, customerName, partName, partNum, "
        "comment, Z, Mn, Pa, Beta, ToolName) VALUES (?, ?, ?, ?, 'cust', 'part', 'pn', 'c', ?, 2, 20, 0, ?)",
        {Value::longValue(r.id), Value::date(r.created), Value::date(r.updated), Value::text(r.production),
         Value::number(r.z), Value::text(r.tool)});
  }
  int storedCount() {
    auto d = Database::openExisting(vel::testing::recordsTable(dbPath));
    Statement s(d, "SELECT COUNT(*) FROM ALL_DATA");
    s.step();
    return toInt32(s.column(0));
  }
  void selectCell(const char* sheet, const char* address) {
    session.sheet(sheet)->select();
    session.sheet(sheet)->rangeAt(address)->select();
  }
  std::vector<std::string> prompts() {
    std::vector<std::string> out;
    for (const auto& b : session.user().shown()) out.push_back(b.prompt);
    return out;
  }
  void fillThree() {
    insert({3, dateSerial(2024, 5, 1, 9, 30), dateSerial(2024, 6, 1, 8), "P-3", 20, "SC-1"});
    insert({7, dateSerial(2024, 5, 2), dateSerial(2024, 7, 1, 12, 0, 5), "P-7", 31, "SC-2"});
    insert({9, dateSerial(2024, 5, 3), dateSerial(2024, 5, 3, 1), "P-9", 40, "SC-3"});
  }
};

TEST_F(RecordList, RefreshListsNewestUpdateFirstWithTheColumnKinds) {
  fillThree();
  // A null in a stored text or number must not stop the list.
  {
    auto d = Database::openExisting(vel::testing::recordsTable(dbPath));
    d.execute("UPDATE ALL_DATA SET customerName = NULL, Beta = NULL WHERE ID = 9");
  }
  session.call("refreshRecordList");

  auto& s = db();
  EXPECT_EQ(s.cell("B14"), Value::number(7));
  EXPECT_EQ(s.cell("B15"), Value::number(3));
  EXPECT_EQ(s.cell("B16"), Value::number(9));
  EXPECT_EQ(s.cell("C15"), Value::date(dateSerial(2024, 5, 1, 9, 30)));
  EXPECT_EQ(s.cell("D14"), Value::date(dateSerial(2024, 7, 1, 12, 0, 5)));
  EXPECT_EQ(s.cell("E16"), Value::text("P-9"));
  EXPECT_TRUE(s.cell("F16").isEmpty());
  EXPECT_TRUE(s.cell("M16").isEmpty());
  EXPECT_EQ(s.cell("J15"), Value::number(20));
  EXPECT_EQ(s.cell("N14"), Value::text("SC-2"));
  EXPECT_EQ(s.formatAt(14, 3, "NumberFormat"), Value::text("yyyy/m/d"));
  EXPECT_TRUE(s.formatAt(14, 4, "NumberFormat").isEmpty());
  for (int row = 14; row <= 16; ++row) {
    EXPECT_FALSE(s.isLocked(row, 2));
    EXPECT_EQ(s.rowHeightOf(row), 13.5);
  }
  EXPECT_TRUE(s.isProtected());
  EXPECT_EQ(s.protectOptions(), (model::ProtectOptions{true, true, true, true}));
  EXPECT_TRUE(prompts().empty());
}

TEST_F(RecordList, AShorterListLeavesTheTableRowsItHadEmpty) {
  fillThree();
  session.call("refreshRecordList");
  {
    auto d = Database::openExisting(vel::testing::recordsTable(dbPath));
    d.execute("DELETE FROM ALL_DATA WHERE ID <> 3");
  }
  session.call("refreshRecordList");
  auto& s = db();
  EXPECT_EQ(s.cell("B14"), Value::number(3));
  for (int col = 2; col <= 14; ++col) {
    EXPECT_TRUE(s.cell(15, col).isEmpty());
    EXPECT_TRUE(s.cell(16, col).isEmpty());
  }
  EXPECT_EQ(s.findListObject("保管データ")->dataRows(), 3);
  EXPECT_EQ(s.rowHeightOf(16), 13.5);
}

TEST_F(RecordList, AnEmptyDatabaseEmptiesTheTableAndStopsTheRun) {
  fillThree();
  session.call("refreshRecordList");
  {
    auto d = Database::openExisting(vel::testing::recordsTable(dbPath));
    d.execute("DELETE FROM ALL_DATA");
  }
  session.call("refreshRecordList");
  EXPECT_EQ(prompts(), std::vector<std::string>{"空のデータベースです。"});
  EXPECT_EQ(session.user().shown()[0].buttons, 0);
  EXPECT_FALSE(session.user().shown()[0].title.has_value());
  for (int row = 14; row <= 16; ++row) EXPECT_TRUE(db().cell(row, 2).isEmpty());
  EXPECT_EQ(db().protectOptions(), (model::ProtectOptions{true, true, true, true}));
}

TEST_F(RecordList, AMissingDatabaseFileFailsWithoutCreatingOne) {
  const std::string missing = (dir / "nothing.db").string();
  // R7 holds the path of the database, so this points the refresh at a file that does not exist.
  db().put("R7", Value::text(missing));
  session.user().answer(model::kAnswerOk).answer(model::kAnswerOk);
  session.call("refreshRecordList");
  // SQLite can create a missing file when it opens a database, so the failure alone would not
  // prove that none was made.
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(prompts().size(), 2u);  // the failure notice and its reason
}

TEST_F(RecordList, ADeleteThatFailsAfterItsNoticeSaysSoAndKeepsTheRow) {
  fillThree();
  session.call("refreshRecordList");
  {
    auto d = Database::openExisting(vel::testing::recordsTable(dbPath));
    d.execute("CREATE TRIGGER keep BEFORE DELETE ON ALL_DATA BEGIN SELECT RAISE(ABORT, 'kept'); END");
  }
  selectCell(kDbSheet, "B14");            // ID 7
  db().put("B15", Value::text("stale"));  // the list is not refreshed
  session.clearDebugLines();
  session.user().answer(model::kAnswerYes);  // then the notice and the two failure boxes
  for (int i = 0; i < 3; ++i) session.user().answer(model::kAnswerOk);
  session.call("deleteSelectedRecord");

  const auto p = prompts();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[1], "ID : 7を削除します。");
  EXPECT_EQ(p[2], "エラーが発生しました砂森へ不具合内容を連絡してください");
  EXPECT_EQ(p[3].rfind("ID : 7 を削除できませんでした。\r\n", 0), 0u) << p[3];
  EXPECT_NE(p[3].find("kept"), std::string::npos) << p[3];
  EXPECT_EQ(session.debugLines(), (std::vector<std::string>{"DELETE FROM ALL_DATA WHERE ID = 7", p[3]}));
  EXPECT_EQ(storedCount(), 3);
  EXPECT_EQ(db().cell("B15"), Value::text("stale"));
  EXPECT_TRUE(session.user().unexpected().empty());
}

TEST_F(RecordList, SelectionRefusalsAskNothingAndDeleteNothing) {
  fillThree();
  session.call("refreshRecordList");
  db().unprotect();
  // Row 20 gets the ID 0, which must be refused like an empty cell.
  db().put("B20", Value::number(0));
  struct Case {
    const char* cell;
  } cases[] = {{"B13"}, {"E2"}, {"B17"}, {"C20"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    session.user().clearRecords();
    selectCell(kDbSheet, c.cell);
    session.call("deleteSelectedRecord");
    EXPECT_EQ(prompts(),
              std::vector<std::string>{"データのある行を選択してください。\r\n処理を中止します。"});
    EXPECT_EQ(storedCount(), 3);
  }
}

TEST_F(RecordList, TheActiveCellRowOfAnySheetSelects) {
  fillThree();
  session.call("refreshRecordList");
  selectCell(model::sheet::kSettings.name, "X15");  // row 15 of the list holds ID 3
  std::vector<Value> args = {Value::number(0)};
  session.call("getSelectedRecordId", args);
  EXPECT_EQ(toInt32(args[0]), 3);
}

TEST_F(RecordList, DeleteAfterYesTracesRemovesAndListsAgain) {
  fillThree();
  session.call("refreshRecordList");
  // A cell in the middle of the row selects the record as well as its ID cell does.
  selectCell(kDbSheet, "H14");  // ID 7
  session.clearDebugLines();
  session.user().answer(model::kAnswerYes);
  session.call("deleteSelectedRecord");

  const auto& boxes = session.user().shown();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].prompt, "ID : 7を削除しようとしています。\r\n削除しても本当に大丈夫ですか？");
  EXPECT_EQ(boxes[0].buttons, model::kMsgYesNoQuestion);
  EXPECT_EQ(boxes[0].title, std::optional<std::string>("確認"));
  EXPECT_EQ(boxes[1].prompt, "ID : 7を削除します。");
  EXPECT_EQ(session.debugLines(), std::vector<std::string>{"DELETE FROM ALL_DATA WHERE ID = 7"});
  EXPECT_EQ(storedCount(), 2);
  // The list was read again after the delete: ID 3 moved up from row 15 to 14 and ID 9 from row 16
  // to 15.
  EXPECT_EQ(db().cell("B14"), Value::number(3));
  EXPECT_EQ(db().cell("B15"), Value::number(9));
  EXPECT_TRUE(db().cell("B16").isEmpty());
  EXPECT_EQ(db().cell("C2"), Value::number(3));  // the record header is left alone
  EXPECT_EQ(db().cell("C5"), Value::text("P-3"));
}

TEST_F(RecordList, ADeleteOfARecordAlreadyGoneSaysSoAndListsAgain) {
  fillThree();
  session.call("refreshRecordList");
  {
    auto d = Database::openExisting(vel::testing::recordsTable(dbPath));  // another workbook deletes ID 7
    d.execute("DELETE FROM ALL_DATA WHERE ID = 7");
  }
  selectCell(kDbSheet, "B14");
  session.user().answer(model::kAnswerYes).answer(model::kAnswerOk).answer(model::kAnswerOk);
  session.call("deleteSelectedRecord");
  EXPECT_EQ(prompts(),
            (std::vector<std::string>{"ID : 7を削除しようとしています。\r\n削除しても本当に大丈夫ですか？",
                                      "ID : 7を削除します。",
                                      "ID : 7 は存在しません。\r\n削除するデータはありませんでした。"}));
  EXPECT_EQ(storedCount(), 2);
  EXPECT_EQ(db().cell("B14"), Value::number(3));
  EXPECT_EQ(db().cell("B15"), Value::number(9));
  EXPECT_TRUE(db().cell("B16").isEmpty());
  EXPECT_TRUE(session.user().unexpected().empty());
}

TEST_F(RecordList, DeleteAfterNoOnlySaysSo) {
  fillThree();
  session.call("refreshRecordList");
  selectCell(kDbSheet, "B15");
  session.clearDebugLines();
  session.user().answer(model::kAnswerNo);
  session.call("deleteSelectedRecord");
  EXPECT_EQ(prompts().back(), "処理を中断します");
  EXPECT_EQ(prompts().size(), 2u);
  // With no statement traced and three rows still stored, the answer No ends the run before the
  // delete is prepared.
  EXPECT_TRUE(session.debugLines().empty());
  EXPECT_EQ(storedCount(), 3);
}

TEST_F(RecordList, DeletingTheLastRecordEndsWithTheEmptyNotice) {
  insert({5, dateSerial(2024, 1, 1), dateSerial(2024, 1, 2), "P-5", 20, "SC-1"});
  session.call("refreshRecordList");
  EXPECT_EQ(db().cell("B14"), Value::number(5));
  selectCell(kDbSheet, "B14");
  session.user().answer(model::kAnswerYes);
  session.call("deleteSelectedRecord");
  // The delete lists the records again at its end, and that refresh finds none, so the empty
  // notice comes last.
  EXPECT_EQ(prompts().back(), "空のデータベースです。");
  EXPECT_EQ(storedCount(), 0);
  EXPECT_TRUE(db().cell("B14").isEmpty());
}

}  // namespace
}  // namespace vel::records
