// The job record: the joined-values text form, the date reading of the
// header cells and the collection of a job from the workbook.
#include "records/job_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/runtime/convert.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"
#include "tests/records/record_sheets.h"

namespace vel::records {
namespace {

using namespace sheet_names;

// Checks the text forms of a job record first, with no workbook, and then the collection of a job
// from filled sheets. The joined-values tests feed values and texts straight to the join, split,
// number and date readers. The CollectJob tests fill the same few cells in SetUp, let
// collectRecordData run and compare what currentRecord returns. Since the expected strings spell
// out empty cells as bare commas, a cell added to or moved in SetUp changes the expected text of
// the field it belongs to.
std::size_t commas(const std::string& s) {
  return static_cast<std::size_t>(std::count(s.begin(), s.end(), ','));
}

TEST(JoinedValues, JoinsDefaultTextsWithOneSeparatorEach) {
  struct Case {
    std::vector<Value> values;
    std::string joined;
  } cases[] = {
      {{Value(), Value(), Value(), Value(), Value()}, ",,,,"},
      {{20.0, 0.5, "OBD", Value(), -1.25}, "20,0.5,OBD,,-1.25"},
      {{"a,b"}, "a,b"},  // not escaped: the stored form
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(joinValues(c.values), c.joined);

  EXPECT_EQ(splitJoinedValues(",,"), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(splitJoinedValues("20,0.5,OBD"), (std::vector<std::string>{"20", "0.5", "OBD"}));
  // Splitting gives one piece more than there are commas, so an empty text is one empty piece. The
  // join of no values and the join of one empty value therefore read back alike.
  EXPECT_EQ(splitJoinedValues(""), (std::vector<std::string>{""}));
  EXPECT_EQ(splitJoinedValues("a,,b,"), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(splitJoinedValues("1.5"), (std::vector<std::string>{"1.5"}));
}

TEST(JoinedValues, NumbersReadBackAsTheSameDouble) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {20, "20"},  // whole numbers keep their old form, without a point
      {-3, "-3"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3, "0.3333333333333333"},
      {2.0 / 3, "0.6666666666666666"},
      {3.14159265358979, "3.14159265358979"},
      {123456.78901234567, "123456.78901234567"},
      {0.000012345678901234567, "0.000012345678901234568"},
      {1e-7, "1E-07"},
      {1.0 / 3e7, "3.3333333333333334E-08"},
      {1e20, "1E+20"},
  };
  // The check is for exact equality, not closeness. 0.1 + 0.2 needs 17 digits, since a text of 15
  // digits would be 0.3 and read back as another double, while 16 digits are enough for 1/3.
  for (const auto& c : cases) {
    const std::string text = joinValues({Value::number(c.value)});
    EXPECT_EQ(text, c.text);
    const auto back = parseNumber(text);
    // An assertion that ends the test, because the next check dereferences the optional.
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(*back, c.value) << text;
  }
}

TEST(JoinedValues, HeaderDatesReadFromValuesAndTexts) {
  const double d = dateSerial(2024, 5, 1, 13, 4, 5);
  EXPECT_EQ(toDateSerial(Value()), 0.0);
  EXPECT_EQ(toDateSerial(Value::date(d + 0.123456789)), d + 0.123456789);  // full precision
  EXPECT_EQ(toDateSerial(Value::text("2024/05/01 13:04:05")), d);
  EXPECT_EQ(toDateSerial(Value::text("2024/5/1")), dateSerial(2024, 5, 1));
  EXPECT_EQ(toDateSerial(Value::text("2024/5/1 13:04")), dateSerial(2024, 5, 1, 13, 4));
  EXPECT_EQ(toDateSerial(Value::text("2024/2/29")), dateSerial(2024, 2, 29));
  // Days the month does not have are no dates, not the first days of the next.
  for (const char* bad : {"word", "2024/13/1", "2024/5/1 25:00", "2024/5/1 x", "2024/02/30", "2023/2/29",
                          "2024/4/31", "1900/2/29"})
    EXPECT_THROW(toDateSerial(Value::text(bad)), Failure) << bad;
}

class CollectJob : public ::testing::Test {
 protected:
  hostsim::Session session{[](const std::string& n) { return velFindEntry(n.c_str()); }};
  // The sheet references are initialized from session, so session must stay declared above them.
  hostsim::Worksheet& db = *session.sheet(kDb);
  hostsim::Worksheet& hob = *session.sheet(kHob);
  hostsim::Worksheet& setup = *session.sheet(kSetup);
  hostsim::Worksheet& tools = *session.sheet(kTools);

  void SetUp() override {
    session.bind();
    db.put("C5", Value::text("P-001"));
    db.put("C9", Value::text("note"));
    hob.put("C5", 30.0);
    hob.put("C6", 2.0);
    hob.put("C7", 20.0);
    hob.put("C8", 15.5);
    hob.put("C9", Value::text("OBD"));
    hob.put("C29", 7.0);
    setup.put("M2", Value::text("T1"));
    tools.put("D3", Value::text("t1"));  // differs in case only
    tools.put("E3", Value::text("T1"));
    tools.put("F3", Value::text("T1"));  // a second column of the same name
    // Column E gets 10 to 15 in rows 4 to 9 and column F gets 99 in the same rows, so the
    // collected toolSpec shows which of the two columns named T1 was taken.
    for (int k = 0; k < 6; ++k) {
      tools.put(4 + k, 5, 10.0 + k);
      tools.put(4 + k, 6, 99.0);
    }
    setup.put("C4", 1.0);
    setup.put("C33", 3.0);
    setup.put("C7", 55.0);  // not in the record
    setup.put("G13", 0.25);
    setup.put("J80", 8.0);
    // J13 to J80 are 68 cells. This value in row 81 would show up as a 69th piece if the
    // collection read one row too far.
    setup.put("J81", 9.0);  // below the stored rows
    session.sheet(kSettings)->put("P7", 5.0);
    session.sheet(kNc)->put("C4", Value::text("first"));
    session.sheet(kNc)->put("J7", Value::text("last"));
  }
  void TearDown() override { session.tearDown(); }
};

TEST_F(CollectJob, NewJobTakesEveryListedCellAndTheCurrentTime) {
  db.put("C3", Value::text("word"));  // ignored for a job without an ID
  db.put("C4", Value::text("word"));
  // The clock is read on both sides of the call, since the exact time taken for the record is
  // unknown. The checks below put both dates between the two readings, creation not after update.
  const double before = nowSerial();
  collectRecordData();
  const double after = nowSerial();
  const JobRecord& r = currentRecord();

  EXPECT_TRUE(isNewRecord(r));
  EXPECT_GE(r.createdDate, before);
  EXPECT_LE(r.updateTime, after);
  EXPECT_LE(r.createdDate, r.updateTime);
  EXPECT_EQ(r.productionNum, "P-001");
  EXPECT_EQ(r.comment, "note");
  EXPECT_EQ(r.customerName, "");
  EXPECT_EQ(r.Z, 30.0);
  EXPECT_EQ(r.Beta, 15.5);
  // C9..C14, C17..C29, S17, S18: C29 is piece 18, S17 and S18 are empty.
  EXPECT_EQ(r.HobGeneration, "OBD,,,,,,,,,,,,,,,,,,7,,");
  EXPECT_EQ(r.ToolName, "T1");
  EXPECT_EQ(r.toolSpec, "10,11,12,13,14,15");  // leftmost exact match
  // 22 pieces come from the 30 rows C4 to C33, so some rows are skipped, C7 with its 55 among
  // them. C4 is the first piece and C33 the last, with 21 commas between.
  EXPECT_EQ(r.toothFinish, "1,,,,,,,,,,,,,,,,,,,,,3");
  EXPECT_EQ(r.rootFinish, std::string(21, ','));
  EXPECT_EQ(r.rootProcess, ",,");
  EXPECT_EQ(r.rootProcessX, "0.25" + std::string(20, ','));
  EXPECT_EQ(r.rootProcessY, std::string(20, ','));
  EXPECT_EQ(r.roughProcessX, std::string(67, ','));
  EXPECT_EQ(r.roughProcessY, std::string(67, ',') + "8");
  // Five pieces from P3 to P7, so the 5 in P7 follows four commas.
  EXPECT_EQ(r.roughProcessSetting, ",,,,5");
  // 23 pieces that start at C4 and end at J7 give 22 commas.
  EXPECT_EQ(r.makeProg, "first" + std::string(22, ',') + "last");
  EXPECT_EQ(commas(r.makeProg), 22u);
}

TEST_F(CollectJob, SavedJobKeepsItsHeaderDatesExactly) {
  const double created = dateSerial(2024, 5, 1, 8, 0, 0);
  const double updated = dateSerial(2024, 6, 2, 9, 30, 15);
  // A number in C2 makes this a saved job, so its dates come from C3 and C4 and not from the
  // clock.
  db.put("C2", 12.0);
  db.put("C3", Value::date(created));
  db.put("C4", Value::date(updated));
  collectRecordData();
  const JobRecord& r = currentRecord();
  EXPECT_FALSE(isNewRecord(r));
  EXPECT_EQ(r.ID, Value::number(12));
  EXPECT_EQ(r.createdDate, created);
  EXPECT_EQ(r.updateTime, updated);

  // The same word that a new job ignores must stop the collection of a saved one.
  db.put("C4", Value::text("word"));
  EXPECT_THROW(collectRecordData(), Failure);
}

TEST_F(CollectJob, HeaderNumbersKeepEveryDigitAsTheJoinedFieldsDo) {
  db.put("C5", 0.1 + 0.2);           // 17 digits
  db.put("C6", 1234567890123456.0);  // 16 digits, in the exponent form from 1E+15
  db.put("C8", Value::number(20));   // the default text when it reads back
  collectRecordData();
  const JobRecord& r = currentRecord();
  EXPECT_EQ(r.productionNum, "0.30000000000000004");
  EXPECT_EQ(r.customerName, "1.234567890123456E+15");
  EXPECT_EQ(r.partNum, "20");
}

TEST_F(CollectJob, ToolLookupMatchesTheNameTextExactly) {
  struct Case {
    Value toolName;
    const char* nameCell;  // the only filled name cell besides D3:F3
    Value nameValue;
    bool found;
  } cases[] = {
      {Value::text("t1"), nullptr, Value(), true},
      {Value::text("T1 "), nullptr, Value(), false},  // trailing blank
      {Value::text("T9"), nullptr, Value(), false},
      {Value::text("25"), "G3", Value::number(25), true},  // a number's text
      {Value(), nullptr, Value(), true},                   // first empty name cell, G3
  };
  for (const auto& c : cases) {
    setup.put("M2", c.toolName);
    // The extra name cell is filled for one case and emptied again below. Left in place, the 25 in
    // G3 would take away the empty name cell that the last case has to match.
    if (c.nameCell) tools.put(c.nameCell, c.nameValue);
    if (c.found)
      EXPECT_NO_THROW(collectRecordData()) << toText(c.toolName);
    else
      EXPECT_THROW(collectRecordData(), Failure) << toText(c.toolName);
    if (c.nameCell) tools.put(c.nameCell, Value());
  }

  // With M2 empty and every name cell filled, nothing matches.
  for (int col = 4; col <= 14; ++col) tools.put(3, col, Value::text("N" + std::to_string(col)));
  setup.put("M2", Value());
  EXPECT_THROW(collectRecordData(), Failure);
}

TEST_F(CollectJob, TheCollectionEntryOnlyReads) {
  const auto before = session.log().lines().size();
  EXPECT_EQ(session.call("collectRecordData"), Value());
  // The host logs every write, selection and protection change; reads are not logged.
  EXPECT_EQ(session.log().lines().size(), before);
  // Shows that the call did collect the job; an entry that did nothing would leave the log
  // unchanged too.
  EXPECT_EQ(currentRecord().ToolName, "T1");
}

}  // namespace
}  // namespace vel::records
