// Loading a stored job on the stand-in workbook with the worked
// single-cutter job, over a records database in a temporary folder.
#include "records/load_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "records/job_record.h"
#include "records/sqlite_db.h"
#include "tests/singlecutter/cutter_workbook.h"
#include "tests/support/temp_folder.h"

namespace vel::records {
namespace {

namespace fs = std::filesystem;
using singlecutter::testing::CutterWorkbook;
using singlecutter::testing::kHobSheet;
using singlecutter::testing::kSetup;
using singlecutter::testing::kTools;

constexpr const char* kDbSheet = model::sheet::kDatabase.name;
constexpr const char* kNcSheet = model::sheet::kNcOutput.name;
constexpr const char* kSettings = model::sheet::kSettings.name;
constexpr const char* kCoords = model::sheet::kMachiningCoordinates.name;

std::string joined(const std::vector<std::string>& pieces) {
  std::string out;
  for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? "," : "") + pieces[i];
  return out;
}
// Gives consecutive numbers, so the value found in a cell tells which piece landed there.
// numbered(3, 400) is "400,401,402".
std::string numbered(int count, int from) {
  std::vector<std::string> p;
  for (int i = 0; i < count; ++i) p.push_back(std::to_string(from + i));
  return joined(p);
}

// The stored fields of one job, as the save writes them.
std::map<std::string, Value> storedJob() {
  return {
      {"ID", Value::longValue(7)},
      {"createdDate", Value::date(dateSerial(2024, 5, 1, 9))},
      {"updateTime", Value::date(dateSerial(2024, 6, 2, 10, 11, 12))},
      {"productionNum", Value::text("P-7")},
      {"customerName", Value::text("客先")},
      {"partName", Value::text("ギア")},
      {"partNum", Value::text("G-1")},
      {"comment", Value::text("memo")},
      {"Z", Value::number(20)},
      {"Mn", Value::number(2)},
      {"Pa", Value::number(20)},
      {"Beta", Value::number(0)},
      {"HobGeneration",
       Value::text("歯直転位係数,0,0,0,44,35,1,10,2.5,3.14159265358979,4.5,0.75,なし,0,0,なし,0,0,0,,")},
      {"ToolName", Value::text("SC-1")},
      {"toolSpec", Value::text("0.5,0,20,5,30,10")},
      {"toothFinish", Value::text(numbered(22, 100))},
      {"rootFinish", Value::text(numbered(22, 200))},
      {"toothRough", Value::text(numbered(22, 300))},
      {"rootProcess", Value::text("1,2,3")},
      // A root table of five rows, then its sixteen empty ones.
      {"rootProcessX", Value::text(numbered(5, 400) + std::string(16, ','))},
      {"rootProcessY", Value::text(numbered(5, 500) + std::string(16, ','))},
      {"roughProcess", Value::text("4,5,6")},
      {"roughProcessX", Value::text(numbered(68, 600))},
      {"roughProcessY", Value::text(numbered(68, 700))},
      {"roughProcessSetting", Value::text("0.5,0.2,3,外径,1")},
      {"makeProg", Value::text(numbered(23, 800))},
  };
}

class LoadJob : public CutterWorkbook {
 protected:
  fs::path dir;
  std::string dbPath;
  double hobResult = 0;

  void SetUp() override {
    CutterWorkbook::SetUp();
    runWorkedHobGeneration();
    hobResult = sheet(kHobSheet).cell("S11").rawDouble();
    // A folder of this process's own: the suite also runs beside itself
    // (the new-objects run).
    dir = vel::testing::makeTempFolder(
        "vel_load_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-");
    dbPath = (dir / "records.db").string();
    vel::testing::useNewRecordsDatabase(session, dbPath);
    // The job on the sheets before the load: another gear, old lists and results.
    sheet(kHobSheet).put("C5", Value::number(31));
    sheet(kHobSheet).put("C13", Value::number(70));
    sheet(kHobSheet).put("S11", Value());
    // Longer tables than the record's: G13:H40 and I13:J90.
    for (int row = 13; row <= 90; ++row)
      for (int col = row <= 40 ? 7 : 9; col <= 10; ++col) sheet(kSetup).put(row, col, Value::number(row));
    sheet(kSetup).put("G114", Value::text("keep"));
    sheet(kSetup).put("J114", Value::text("keep"));
    sheet(kCoords).put("C8", Value::number(1.25));
    sheet(kDbSheet).put("B14", Value::number(7));
    sheet(kDbSheet).select();
    sheet(kDbSheet).rangeAt("D14")->select();
    session.user().clearRecords();
  }
  void TearDown() override {
    CutterWorkbook::TearDown();
    fs::remove_all(dir);
  }

  void store(const std::map<std::string, Value>& fields) {
    std::string names, marks;
    std::vector<Value> values;
    for (const auto& [name, v] : fields) {
      names += (names.empty() ? "" : ", ") + name;
      marks += marks.empty() ? "?" : ", ?";
      values.push_back(v);
    }
    auto d = Database::openExisting(vel::testing::recordsTable(dbPath));
    d.execute("INSERT INTO ALL_DATA (" + names + ") VALUES (" + marks + ")", values);
  }
  // The load, declining the save question.
  void loadWithoutSave() {
    session.user().answer(model::kAnswerNo);
    call("loadSelectedRecord");
  }
  double num(const char* sheetName, const char* a) { return toDouble(sheet(sheetName).cell(a)); }
  std::vector<Value> toolColumn(int col) {
    std::vector<Value> out;
    for (int row = 3; row <= 9; ++row) out.push_back(sheet(kTools).cell(row, col));
    return out;
  }
};

TEST_F(LoadJob, RestoresEveryInputRecalculatesAndClearsTheResults) {
  store(storedJob());
  const auto toolsBefore = toolColumn(4);
  loadWithoutSave();

  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].prompt, "データベースに現在のデータを保存しますか？");
  EXPECT_EQ(boxes()[0].buttons, model::kMsgYesNoQuestion);
  EXPECT_EQ(boxes()[0].title, std::optional<std::string>("確認"));

  auto& db = sheet(kDbSheet);
  EXPECT_EQ(toDouble(db.cell("C2")), 7);
  EXPECT_EQ(db.cell("C3"), Value::date(dateSerial(2024, 5, 1, 9)));
  EXPECT_EQ(db.cell("C4"), Value::date(dateSerial(2024, 6, 2, 10, 11, 12)));
  EXPECT_EQ(db.cell("C6"), Value::text("客先"));
  EXPECT_EQ(db.cell("C9"), Value::text("memo"));
  EXPECT_EQ(db.protectOptions(), (model::ProtectOptions{true, true, true, true}));

  auto& hob = sheet(kHobSheet);
  EXPECT_EQ(num(kHobSheet, "C5"), 20);
  EXPECT_EQ(hob.cell("C9"), Value::text("歯直転位係数"));
  EXPECT_EQ(num(kHobSheet, "C13"), 44);
  EXPECT_EQ(num(kHobSheet, "C20"), 3.14159265358979);
  EXPECT_EQ(hob.cell("C26"), Value::text("なし"));
  EXPECT_TRUE(hob.cell("S17").isEmpty());
  EXPECT_DOUBLE_EQ(num(kHobSheet, "S11"), hobResult);

  EXPECT_EQ(sheet(kSetup).cell("M2"), Value::text("SC-1"));
  EXPECT_EQ(toolColumn(4), toolsBefore);
  EXPECT_EQ(num(kSetup, "C4"), 100);
  EXPECT_EQ(num(kSetup, "C12"), 103);
  EXPECT_EQ(num(kSetup, "D33"), 221);
  EXPECT_EQ(num(kSetup, "E15"), 305);
  EXPECT_EQ(num(kSetup, "G6"), 3);
  EXPECT_EQ(num(kSetup, "G13"), 400);
  EXPECT_EQ(num(kSetup, "G17"), 404);
  EXPECT_EQ(num(kSetup, "H17"), 504);
  EXPECT_EQ(num(kSetup, "I4"), 4);
  EXPECT_EQ(num(kSetup, "I80"), 667);
  EXPECT_EQ(num(kSetup, "J80"), 767);
  // Each table's whole area goes before the record's rows are written: the
  // rows below them held the longer tables of the job before.
  for (int row = 18; row <= 113; ++row)
    for (int col = row <= 80 ? 7 : 9; col <= 10; ++col)
      if (col <= 8 || row > 80) {
        EXPECT_TRUE(sheet(kSetup).cell(row, col).isEmpty()) << row << ", " << col;
      }
  EXPECT_EQ(sheet(kSetup).cell("G114"), Value::text("keep"));
  EXPECT_EQ(sheet(kSetup).cell("J114"), Value::text("keep"));

  EXPECT_EQ(num(kSettings, "P3"), 0.5);
  EXPECT_EQ(sheet(kSettings).cell("P6"), Value::text("外径"));
  EXPECT_EQ(num(kNcSheet, "C4"), 800);
  EXPECT_EQ(num(kNcSheet, "C27"), 815);
  EXPECT_EQ(num(kNcSheet, "F4"), 816);
  EXPECT_EQ(num(kNcSheet, "J7"), 822);

  EXPECT_TRUE(sheet(kCoords).cell("C8").isEmpty());
  EXPECT_EQ(session.application().activeSheet()->name(), kHobSheet);
  for (const char* s : {kSetup, kTools, kSettings, kNcSheet}) {
    SCOPED_TRACE(s);
    EXPECT_TRUE(sheet(s).isProtected());
    EXPECT_EQ(sheet(s).protectOptions(), model::ProtectOptions{});
  }
  EXPECT_TRUE(session.application().enableEvents());
  EXPECT_TRUE(session.application().screenUpdating());

  // The rough set-up runs the five rows of the record.
  call("readSingleCutterInputs", {Value::integer(7)});
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(state().rootOffsets.upper1(), 4);
}

TEST_F(LoadJob, AToolThatDiffersFromTheToolListBecomesAnOldToolInColumnN) {
  struct Case {
    const char* name;
    const char* storedTool;
    const char* toolSpec;
    const char* columnN;  // name in N3 before the load, "" for none
    std::string expectedName;
  } cases[] = {
      {"same name and values", "SC-1", "0.5,0,20,5,30,10", "", "SC-1"},
      {"one value changed", "SC-1", "0.5,0,20,5,31,10", "", "(旧）SC-1"},
      {"not in the list", "SC-9", "0.5,0,20,5,30,10", "", "(旧）SC-9"},
      {"case differs", "sc-1", "0.5,0,20,5,30,10", "", "(旧）sc-1"},
      {"trailing blank", "SC-1 ", "0.5,0,20,5,30,10", "", "(旧）SC-1 "},
      {"reloaded old tool", "(旧）SC-1", "0.5,0,20,5,31,10", "(旧）SC-1", "(旧）SC-1"},
      {"old tool replaced meanwhile", "(旧）SC-1", "0.5,0,20,5,31,10", "other", "(旧）(旧）SC-1"},
      // The first nameless column E is taken as the tool's and its empty rows differ.
      {"empty name", "", "0.5,0,20,5,30,10", "other", "(旧）"},
  };
  int id = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Column N is written anew for each case, because the case before may have left its old tool
    // there.
    putTool(14, c.columnN, {0.5, 0, 20, 5, 31, 10});
    const auto columnD = toolColumn(4);
    const auto columnN = toolColumn(14);
    auto job = storedJob();
    job["ID"] = Value::longValue(id);
    job["ToolName"] = Value::text(c.storedTool);
    job["toolSpec"] = Value::text(c.toolSpec);
    store(job);
    // Each case needs an ID of its own, since the records of the earlier cases stay in the
    // database.
    sheet(kDbSheet).put("B14", Value::number(id++));
    // The load before this one ended on the hob sheet, so the list row has to be selected again.
    sheet(kDbSheet).select();
    sheet(kDbSheet).rangeAt("B14")->select();
    loadWithoutSave();

    EXPECT_EQ(sheet(kSetup).cell("M2"), Value::text(c.expectedName));
    EXPECT_EQ(toolColumn(4), columnD);
    // An unchanged name means that the stored tool was found with equal dimensions, so column N
    // must stay as it was. Otherwise the stored tool is written to N under the marked name.
    if (c.expectedName == c.storedTool) {
      EXPECT_EQ(toolColumn(14), columnN);
    } else {
      EXPECT_EQ(sheet(kTools).cell("N3"), Value::text(c.expectedName));
      // Piece index 4 is the fifth dimension and stands in row 8, as the dimensions start in row
      // 4. For the case with one value changed, N8 must be 31 and not the 30 of the listed SC-1.
      EXPECT_EQ(num(kTools, "N8"), std::stod(splitJoinedValues(c.toolSpec)[4]));
      EXPECT_EQ(num(kTools, "N4"), 0.5);
    }
  }
}

// The header texts and the tool name are texts in the record: the host
// would read "007" as 7 and "12-3" as a date were they written as typed.
TEST_F(LoadJob, StoredTextsComeBackAsTheTextsTheyAre) {
  putTool(5, "", {});
  sheet(kTools).put("E3", Value::text("'007"));
  auto job = storedJob();
  job["productionNum"] = Value::text("007");
  job["customerName"] = Value::text("12-3");
  job["partName"] = Value::text("");
  job["partNum"] = Value::text("2024/5/1");
  job["comment"] = Value::text("'quoted");
  job["ToolName"] = Value::text("007");
  // A joined piece that is no number was a text too (a number is always
  // stored in a form that reads back as one): the program title C27.
  auto program = splitJoinedValues(toText(job["makeProg"]));
  program[15] = "12-3";
  program[16] = "'A";
  std::string joinedProgram;
  for (const auto& piece : program) joinedProgram += (joinedProgram.empty() ? "" : ",") + piece;
  job["makeProg"] = Value::text(joinedProgram);
  store(job);
  loadWithoutSave();
  EXPECT_EQ(sheet(kNcSheet).cell("C27"), Value::text("12-3"));
  EXPECT_EQ(sheet(kNcSheet).cell("F4"), Value::text("'A"));
  EXPECT_EQ(sheet(kNcSheet).cell("C4"), Value::number(800));
  auto& db = sheet(kDbSheet);
  EXPECT_EQ(db.cell("C5"), Value::text("007"));
  EXPECT_EQ(db.cell("C6"), Value::text("12-3"));
  EXPECT_TRUE(db.cell("C7").isEmpty());
  EXPECT_EQ(db.cell("C8"), Value::text("2024/5/1"));
  EXPECT_EQ(db.cell("C9"), Value::text("'quoted"));
  EXPECT_EQ(sheet(kSetup).cell("M2"), Value::text("007"));  // the tool of column E, as listed
  EXPECT_EQ(sheet(kTools).cell("N3"), Value());
  // The list shows them as texts too.
  call("refreshRecordList");
  EXPECT_EQ(db.cell("E14"), Value::text("007"));
  EXPECT_EQ(db.cell("F14"), Value::text("12-3"));
  EXPECT_EQ(db.cell("N14"), Value::text("007"));
}

TEST_F(LoadJob, TheDiagramSheetHandlerRunsForTheToolNameOnly) {
  // The path columns, the order cells of row 4 among them, are written with
  // the events off; only the tool name reaches the sheet's handler.
  std::vector<std::string> targets;
  // Notes the address of each change and then passes it on to the real entry, so the handler does
  // its work inside the load as it would on the sheet.
  sheet(kSetup).setChangeHandler([&](std::shared_ptr<model::Range> target) {
    targets.push_back(target->address());
    session.call("onSingleCutterDiagramSheetChange", {Value::object(target)});
  });
  store(storedJob());
  loadWithoutSave();
  EXPECT_EQ(targets, std::vector<std::string>{"$M$2"});
  EXPECT_EQ(num(kSetup, "C4"), 100);
  EXPECT_TRUE(sheet(kSetup).isProtected());
  EXPECT_TRUE(session.application().enableEvents());
  // The handler added no box of its own to the save question.
  EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(LoadJob, ARecordThatCannotBeLoadedWritesNothing) {
  auto shortProgram = storedJob();
  shortProgram["makeProg"] = Value::text(numbered(22, 800));
  store(shortProgram);
  auto narrowTable = storedJob();
  narrowTable["ID"] = Value::longValue(8);
  narrowTable["toothFinish"] = Value::text(numbered(23, 100));
  store(narrowTable);
  // Column E of the tool list has no name, so an unnamed tool is compared
  // with its empty rows, and an empty stored dimension is no number.
  // Pieces that do not fit the cells of their field: a value that held a
  // "," (or a field not written by a save) would land one cell off.
  const std::pair<const char*, std::string> misfits[] = {
      {"rootProcessX", numbered(22, 400)}, {"roughProcessY", numbered(67, 700)},
      {"HobGeneration", numbered(22, 1)},  {"rootProcess", "1,2,3,4"},
      {"toolSpec", "0.5,0,20,5,30,10,1"},  {"roughProcessSetting", "0.5,0.2,3,外径"}};
  int misfitId = 20;
  for (const auto& [field, text] : misfits) {
    auto job = storedJob();
    job["ID"] = Value::longValue(misfitId++);
    job[field] = Value::text(text);
    store(job);
  }
  auto unnamedTool = storedJob();
  unnamedTool["ID"] = Value::longValue(9);
  unnamedTool["ToolName"] = Value::text("");
  unnamedTool["toolSpec"] = Value::text(",,,,,");
  store(unnamedTool);
  struct Case {
    const char* name;
    double id;
    const char* reason;  // what the user is told, after the failure notice
  } cases[] = {{"short NC settings", 7, "makeProg"},
               {"process table wider than its rows", 8, "toothFinish"},
               {"a longer root table", 20, "rootProcessX の値が 22 個です（21 個のはずです）"},
               {"a shorter rough table", 21, "roughProcessY の値が 67 個です（68 個のはずです）"},
               {"longer hob data", 22, "HobGeneration"},
               {"a longer process list", 23, "rootProcess の値が 4 個"},
               {"a longer tool", 24, "toolSpec"},
               {"shorter rough settings", 25, "roughProcessSetting"},
               {"unnamed tool without dimensions", 9, "工具諸元"},
               {"deleted record", 12, "ID : 12 は存在しません。"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sheet(kDbSheet).put("B14", Value::number(c.id));
    sheet(kDbSheet).select();
    sheet(kDbSheet).rangeAt("B14")->select();
    session.user().clearRecords();
    loadWithoutSave();
    const auto& boxes = session.user().messageBoxes();
    ASSERT_EQ(boxes.size(), 3u);  // the save question, the notice, the reason
    EXPECT_EQ(boxes[1].prompt, "エラーが発生しました砂森へ不具合内容を連絡してください");
    EXPECT_NE(boxes[2].prompt.find(c.reason), std::string::npos) << boxes[2].prompt;
    EXPECT_TRUE(sheet(kDbSheet).cell("C2").isEmpty());
    EXPECT_EQ(num(kHobSheet, "C5"), 31);
    EXPECT_EQ(sheet(kSetup).cell("M2"), Value::text("SC-1"));
    EXPECT_EQ(num(kCoords, "C8"), 1.25);
    EXPECT_EQ(sheet(kDbSheet).protectOptions(), (model::ProtectOptions{true, true, true, true}));
    EXPECT_TRUE(session.application().enableEvents());
  }
}

TEST_F(LoadJob, ARefusedRecalculationLeavesNoResultsOfThePreviousJob) {
  auto job = storedJob();
  // A tip radius that the hob profile refuses (piece 11 is C22).
  job["HobGeneration"] =
      Value::text("歯直転位係数,0,0,0,44,35,1,10,2.5,3.14159265358979,4.5,5,なし,0,0,なし,0,0,0,,");
  store(job);
  sheet(model::sheet::kToothChart.name).put("B7", Value::number(2.5));
  sheet(model::sheet::kRoughChart.name).put("B4", Value::number(3.5));
  session.user().answer(model::kAnswerNo).answer(model::kAnswerOk);
  call("loadSelectedRecord");

  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_NE(boxes()[1].prompt.find("刃先R"), std::string::npos) << boxes()[1].prompt;
  EXPECT_EQ(num(kHobSheet, "C22"), 5);  // the loaded inputs stay
  EXPECT_EQ(num(kNcSheet, "J7"), 822);
  EXPECT_TRUE(sheet(kCoords).cell("C8").isEmpty());
  EXPECT_TRUE(sheet(model::sheet::kToothChart.name).cell("B7").isEmpty());
  EXPECT_TRUE(sheet(model::sheet::kRoughChart.name).cell("B4").isEmpty());
}

TEST_F(LoadJob, NoSelectionAsksNothing) {
  store(storedJob());
  // Row 12 lies above the list, which starts in row 14. The one box is the refusal itself, so the
  // selection is checked before the save question.
  sheet(kDbSheet).rangeAt("B12")->select();
  call("loadSelectedRecord");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].prompt, "データのある行を選択してください。\r\n処理を中止します。");
  EXPECT_EQ(num(kHobSheet, "C5"), 31);
}

TEST_F(LoadJob, ASaveThatCannotCollectTheJobSaysWhyAndLoadsNothing) {
  store(storedJob());
  sheet(kSetup).put("M2", Value::text("SC-9"));  // not in the tool list
  session.user().answer(model::kAnswerYes).answer(model::kAnswerOk);
  call("loadSelectedRecord");
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1].prompt,
            "現在のデータを保存できません。\r\n選択された工具「SC-"
            "9」が工具リストにありません。\r\n処理を中止します。");
  EXPECT_TRUE(sheet(kDbSheet).cell("C2").isEmpty());
  EXPECT_EQ(num(kHobSheet, "C5"), 31);
  EXPECT_EQ(num(kCoords, "C8"), 1.25);
}

TEST_F(LoadJob, AFailingSaveLoadsNothing) {
  store(storedJob());
  // Tables the save keeps.
  sheet(kSetup).put("G34:H113", Value());
  sheet(kSetup).put("I81:J113", Value());
  // The job on the sheets names a record that is not stored: the save refuses it.
  sheet(kDbSheet).put("C2", Value::number(99));
  session.user().answer(model::kAnswerYes);
  call("loadSelectedRecord");
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[1].prompt, "ID : 99 は存在しません。\r\n処理を中止します。");
  EXPECT_EQ(num(kDbSheet, "C2"), 99);
  EXPECT_EQ(num(kHobSheet, "C5"), 31);
  EXPECT_EQ(num(kCoords, "C8"), 1.25);
}

}  // namespace
}  // namespace vel::records
