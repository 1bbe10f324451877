// The Windows DLLs' choice of the records back end by the file, the ADO
// connection string and a provider that is not there. The suite as a whole
// runs on both back ends (VEL_RECORDS_BACKEND, tests/support/temp_folder.h);
// these cases make their own files.
#ifdef _WIN32

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/runtime/convert.h"
#include "hostsim/ado_standin.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "records/records_db.h"
#include "records/records_state.h"
#include "records/sqlite_db.h"
#include "tests/records/record_sheets.h"
#include "tests/support/temp_folder.h"

namespace vel::records {
namespace {

namespace fs = std::filesystem;
using namespace sheet_names;

class AdoBackEnd : public ::testing::Test {
 protected:
  fs::path root = testing::makeTempFolder("vel-ado-");
  hostsim::Session session{[](const std::string& n) { return velFindEntry(n.c_str()); },
                           hostsim::makeStandardWorkbook(root.string())};
  hostsim::Worksheet& db = *session.sheet(kDb);

  void SetUp() override {
    session.bind();
    hostsim::adoStandIn() = {};
    session.sheet(kSetup)->put("M2", Value::text("T1"));
    session.sheet(kTools)->put("D3", Value::text("T1"));
    session.sheet(kHob)->put("C5", 30.0);
  }
  void TearDown() override {
    hostsim::adoStandIn() = {};
    session.tearDown();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  Value save() { return saveToDatabase(session); }
  int rows(const std::string& table) {
    Database d = Database::openExisting(table);
    Statement st(d, "SELECT COUNT(*) FROM ALL_DATA");
    st.step();
    return toInt32(st.column(0));
  }
};

TEST_F(AdoBackEnd, TheFileChoosesTheBackEnd) {
  // A file that createRecordsDatabase made starts with SQLite's header and
  // stays SQLite: ADO is never asked.
  const fs::path sqlite = root / "jobs.db";
  session.call("createRecordsDatabase", {Value::text(sqlite.string())});
  db.put("R7", Value::text(sqlite.string()));
  session.user().answer(model::kAnswerOk);
  ASSERT_EQ(save(), Value::boolean(true));
  EXPECT_EQ(rows(sqlite.string()), 1);
  EXPECT_EQ(hostsim::adoStandIn().lastConnectionString, "");

  // Any other file is an Access database, opened through ADO.
  const fs::path access = root / "jobs.accdb";
  hostsim::createStandInAccessDatabase(access.string());
  db.put("R7", Value::text(access.string()));
  db.put("C2", Value());
  session.user().clearRecords();
  session.user().answer(model::kAnswerOk);
  ASSERT_EQ(save(), Value::boolean(true));
  EXPECT_EQ(hostsim::adoStandIn().lastConnectionString,
            "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + access.string() + ";");
  EXPECT_EQ(rows(hostsim::standInTableFile(access.string())), 1);
  EXPECT_EQ(db.cell("C2"), Value::number(1));  // the identity query's key
  EXPECT_EQ(session.user().messageBoxes().back().prompt, "データベースに未登録のデータを、ID1として追加しました。");
  EXPECT_EQ(session.user().unexpected(), std::vector<std::string>{});
}

// A path keeps its meaning in the connection string whatever it holds: a
// semicolon would end the value and start another attribute, a quote would
// open a quoted value.
TEST_F(AdoBackEnd, ThePathIsOneValueOfTheConnectionString) {
  struct Case {
    const char* path;
    const char* value;  // as the connection string carries it
  } cases[] = {{R"(C:\jobs\jobs.accdb)", R"(C:\jobs\jobs.accdb)"},
               {R"(C:\a;b\jobs.accdb)", R"("C:\a;b\jobs.accdb")"},
               {R"(C:\it's\jobs.accdb)", R"("C:\it's\jobs.accdb")"},
               {R"(C:\a;Provider=x\jobs.accdb)", R"("C:\a;Provider=x\jobs.accdb")"},
               {R"( C:\jobs.accdb)", R"(" C:\jobs.accdb")"},
               {R"(C:\"q"\j.accdb)", R"('C:\"q"\j.accdb')"},
               {R"(C:\"q'\j.accdb)", R"("C:\""q'\j.accdb")"}};
  for (const auto& c : cases)
    EXPECT_EQ(adoConnectionString(c.path),
              std::string("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=") + c.value + ";")
        << c.path;

  // Folders with a semicolon, a quote and both: the file opens and keeps the job.
  for (const char* folder : {"a;b", "it's", "x;Provider=y;'z"}) {
    SCOPED_TRACE(folder);
    const fs::path file = root / folder / "jobs.accdb";
    fs::create_directories(file.parent_path());
    hostsim::createStandInAccessDatabase(file.string());
    db.put("R7", Value::text(file.string()));
    db.put("C2", Value());
    session.user().clearRecords();
    session.user().answer(model::kAnswerOk);
    EXPECT_EQ(save(), Value::boolean(true));
    EXPECT_EQ(rows(hostsim::standInTableFile(file.string())), 1);
    EXPECT_EQ(session.user().messageBoxes().size(), 1u);
  }
}

// Without the provider (or without ADO at all) every database command says
// so, through the database failure report, and nothing is written.
TEST_F(AdoBackEnd, AMissingProviderIsTold) {
  const fs::path access = root / "jobs.accdb";
  hostsim::createStandInAccessDatabase(access.string());
  db.put("R7", Value::text(access.string()));
  struct Case {
    const char* what;
    bool ado, provider;
    const char* reason;  // besides the provider's name
  } cases[] = {{"no provider", true, false, "Provider cannot be found"},
               {"no ADO", false, false, "ADODB.Connection"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hostsim::adoStandIn().adoInstalled = c.ado;
    hostsim::adoStandIn().providerInstalled = c.provider;
    for (const char* command : {"saveToDatabase", "refreshRecordList"}) {
      SCOPED_TRACE(command);
      session.user().clearRecords();
      session.clearDebugLines();
      session.user().answer(model::kAnswerOk).answer(model::kAnswerOk);
      if (std::string(command) == "saveToDatabase")
        EXPECT_EQ(save(), Value::boolean(false));
      else
        session.call(command);
      const auto& boxes = session.user().messageBoxes();
      ASSERT_EQ(boxes.size(), 2u);
      EXPECT_EQ(boxes[0].prompt, "エラーが発生しました砂森へ不具合内容を連絡してください");
      EXPECT_EQ(boxes[1].prompt.rfind("Microsoft.ACE.OLEDB.12.0 が見つかりません", 0), 0u) << boxes[1].prompt;
      EXPECT_NE(boxes[1].prompt.find(c.reason), std::string::npos) << boxes[1].prompt;
      EXPECT_EQ(session.debugLines().back(), boxes[1].prompt);
      EXPECT_EQ(recordsState().connection, nullptr);
    }
  }
  EXPECT_EQ(rows(hostsim::standInTableFile(access.string())), 0);
}

}  // namespace
}  // namespace vel::records

#endif
