// Every input cell of a job saved and loaded back: each cell holds a value
// of its own, so a cell that the save and the load place differently, or a
// value that changes on the way, shows up at its address.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/runtime/convert.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "records/sqlite_db.h"
#include "tests/records/record_sheets.h"
#include "tests/support/temp_folder.h"

namespace vel::records {
namespace {

namespace fs = std::filesystem;

using namespace sheet_names;

// One joined column of ALL_DATA and its cells, in the order of its values.
struct Field {
  const char* column;
  const char* sheet;
  std::vector<std::string> cells;
};

std::vector<std::string> run(const std::string& column, int first, int last) {
  std::vector<std::string> cells;
  for (int row = first; row <= last; ++row) cells.push_back(column + std::to_string(row));
  return cells;
}
std::vector<std::string> rows(const std::string& column, const std::vector<int>& numbers) {
  std::vector<std::string> cells;
  for (int row : numbers) cells.push_back(column + std::to_string(row));
  return cells;
}

// The record-to-cell map as the stored records have it. The tool's six
// dimensions are in column D of the tool list, the column of its name.
std::vector<Field> recordMap() {
  const std::vector<int> pathRows = {4,  5,  6,  12, 13, 15, 16, 19, 20, 21, 22,
                                     23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
  std::vector<std::string> hob = run("C", 9, 14);
  for (const auto& c : run("C", 17, 29)) hob.push_back(c);
  hob.push_back("S17");
  hob.push_back("S18");
  return {
      {"HobGeneration", kHob, hob},
      {"toolSpec", kTools, run("D", 4, 9)},
      {"toothFinish", kSetup, rows("C", pathRows)},
      {"rootFinish", kSetup, rows("D", pathRows)},
      {"toothRough", kSetup, rows("E", pathRows)},
      {"rootProcess", kSetup, run("G", 4, 6)},
      {"rootProcessX", kSetup, run("G", 13, 33)},
      {"rootProcessY", kSetup, run("H", 13, 33)},
      {"roughProcess", kSetup, run("I", 4, 6)},
      {"roughProcessX", kSetup, run("I", 13, 80)},
      {"roughProcessY", kSetup, run("J", 13, 80)},
      {"roughProcessSetting", kSettings, run("P", 3, 7)},
      {"makeProg", kNc, {"C4",  "C5",  "C6",  "C7",  "C8", "C11", "C12", "C13", "C14", "C17", "C18", "C19",
                         "C20", "C23", "C24", "C27", "F4", "F5",  "F6",  "J4",  "J5",  "J6",  "J7"}},
  };
}

// The k-th value of the job: numbers that need up to 17 digits to read back,
// texts with quotes and blanks, and empty cells. The tool's dimensions are
// numbers, as the tool list holds them.
Value valueNumber(int k, bool numberOnly) {
  if (!numberOnly && k % 7 == 3) return Value();
  if (!numberOnly && k % 3 == 1) return Value::text("値 '" + std::to_string(k) + "\" x");
  if (k % 5 == 0) return Value::number(k + 0.1 + 0.2);
  return Value::number(1000.0 / (k + 3));
}

class RecordRoundTrip : public ::testing::Test {
 protected:
  fs::path root = testing::makeTempFolder("vel-round-trip-");
  hostsim::Session session{[](const std::string& n) { return velFindEntry(n.c_str()); },
                           hostsim::makeStandardWorkbook(root.string())};
  hostsim::Worksheet& db = *session.sheet(kDb);

  void SetUp() override {
    session.bind();
    testing::useNewRecordsDatabase(session, root / "jobs.db");
  }
  void TearDown() override {
    session.tearDown();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  Value stored(const std::string& column) {
    Database d = Database::openExisting(testing::recordsTable(root / "jobs.db"));
    Statement st(d, "SELECT * FROM ALL_DATA WHERE ID = 1");
    if (!st.step()) return Value::text("<no row>");
    return st.column(st.columnIndex(column));
  }
  // A value as it comes back from the stored text.
  static Value loaded(const Value& v) { return v.isEmpty() ? Value() : v; }
};

TEST_F(RecordRoundTrip, EveryInputCellComesBackWhereItWas) {
  const std::vector<Field> map = recordMap();
  const char* headerTexts[] = {"C5", "C6", "C7", "C8", "C9"};
  int k = 0;
  for (const char* c : headerTexts) db.put(c, Value::text("見出し \"" + std::to_string(k++) + "' 'q'"));
  auto& hob = *session.sheet(kHob);
  const double gear[] = {31, 2.0 / 3, 20.000000000000004, 0.1 + 0.2};
  for (int i = 0; i < 4; ++i) hob.put(5 + i, 3, Value::number(gear[i]));
  const std::string toolName = "SC-'1\" 刃";
  session.sheet(kSetup)->put("M2", Value::text(toolName));
  session.sheet(kTools)->put("D3", Value::text(toolName));
  std::vector<std::vector<Value>> values;
  for (const auto& f : map) {
    auto& sheet = *session.sheet(f.sheet);
    values.emplace_back();
    for (const auto& c : f.cells) {
      values.back().push_back(valueNumber(k++, std::string(f.column) == "toolSpec"));
      sheet.put(c, values.back().back());
    }
  }

  session.user().answer(model::kAnswerOk);
  ASSERT_EQ(saveToDatabase(session), Value::boolean(true));
  ASSERT_EQ(db.cell("C2"), Value::number(1));
  const Value created = db.cell("C3"), updated = db.cell("C4");
  ASSERT_EQ(created.type(), ValueType::Date);

  // Each stored text holds the values of its cells in the map's order.
  for (std::size_t f = 0; f < map.size(); ++f) {
    SCOPED_TRACE(map[f].column);
    const std::string text = toText(stored(map[f].column));
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(',', from)) != std::string::npos; from = at + 1)
      pieces.push_back(text.substr(from, at - from));
    pieces.push_back(text.substr(from));
    ASSERT_EQ(pieces.size(), map[f].cells.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Value& v = values[f][i];
      if (v.type() == ValueType::Double)
        EXPECT_EQ(parseNumber(pieces[i]), v.rawDouble()) << map[f].cells[i];
      else
        EXPECT_EQ(pieces[i], toText(v)) << map[f].cells[i];
    }
  }

  // Another job on the sheets, then the stored one loaded back over it.
  for (const char* c : headerTexts) db.put(c, Value::text("other"));
  for (int i = 0; i < 4; ++i) hob.put(5 + i, 3, Value::number(99));
  db.put("C2", Value());
  db.put("C3", Value());
  db.put("C4", Value());
  for (const auto& f : map) {
    if (std::string(f.column) == "toolSpec") continue;
    for (const auto& c : f.cells) session.sheet(f.sheet)->put(c, Value::text("other"));
  }
  db.select();
  db.rangeAt("B14")->select();
  session.user().clearRecords();
  session.user()
      .answer(model::kAnswerNo)
      .answer(model::kAnswerOk);  // the save question; the recalculation may refuse
  session.call("loadSelectedRecord");

  EXPECT_EQ(db.cell("C2"), Value::number(1));
  EXPECT_EQ(db.cell("C3"), created);
  EXPECT_EQ(db.cell("C4"), updated);
  k = 0;
  for (const char* c : headerTexts)
    EXPECT_EQ(db.cell(c), Value::text("見出し \"" + std::to_string(k++) + "' 'q'")) << c;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(hob.cell(5 + i, 3), Value::number(gear[i]));
  EXPECT_EQ(session.sheet(kSetup)->cell("M2"), Value::text(toolName));
  EXPECT_TRUE(session.sheet(kTools)->cell("N3").isEmpty());  // the tool list held the tool as stored
  for (std::size_t f = 0; f < map.size(); ++f) {
    SCOPED_TRACE(map[f].column);
    for (std::size_t i = 0; i < map[f].cells.size(); ++i)
      EXPECT_EQ(session.sheet(map[f].sheet)->cell(map[f].cells[i]), loaded(values[f][i])) << map[f].cells[i];
  }

  // With the tool changed in the list since, the stored dimensions go to
  // column N in their order.
  session.sheet(kTools)->put("D9", Value::number(-1));
  session.user().clearRecords();
  session.user().answer(model::kAnswerNo).answer(model::kAnswerOk);
  db.select();
  db.rangeAt("B14")->select();
  session.call("loadSelectedRecord");
  EXPECT_EQ(session.sheet(kTools)->cell("N3"), Value::text("(旧）" + toolName));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(session.sheet(kTools)->cell(4 + i, 14), values[1][i]) << i;
}

}  // namespace
}  // namespace vel::records
