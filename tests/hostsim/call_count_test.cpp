// The host-call counter: which calls count (the library's, not the stand-in's
// own nor a job's set-up), and which single-cell Value calls a block call
// would replace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "hostsim/hostsim.h"

namespace vel::hostsim {
namespace {

class CallCount : public ::testing::Test {
 protected:
  void SetUp() override {
    a->unprotect();
    b->unprotect();
    resetCallCounts();
  }
  std::shared_ptr<Workbook> wb = makeStandardWorkbook("/tmp/jobs");
  std::shared_ptr<Worksheet> a = wb->sheet(model::sheet::kHobGeneration.name);
  std::shared_ptr<Worksheet> b = wb->sheet(model::sheet::kSettings.name);
};

TEST_F(CallCount, CountsTheLibrarysCallsOnly) {
  a->put(9, 3, Value::number(4));
  // Outside an entry: a job's set-up and assertions.
  a->cells(1, 1)->setValue(Value::number(1));
  EXPECT_EQ(callCounts().total, 0);
  {
    const LibraryEntryScope entry;
    a->cells(2, 3)->value();
    // End(xlUp) asks the range its row and column itself: one call.
    a->range("C10")->endUp();
    // The change handler is an entry of its own inside the write.
    a->setChangeHandler([&](std::shared_ptr<model::Range> target) {
      const LibraryEntryScope handler;
      target->offset(0, 1)->value();
    });
    a->range("C5")->setValue(Value::number(2));
  }
  a->cells(1, 1)->value();
  const CallCounts c = callCounts();
  EXPECT_EQ(c.of("Worksheet.Cells"), 1);
  EXPECT_EQ(c.of("Worksheet.Range"), 2);
  EXPECT_EQ(c.of("Range.End"), 1);
  EXPECT_EQ(c.of("Range.Row"), 0);
  EXPECT_EQ(c.of("Range.Offset"), 1);
  EXPECT_EQ(c.of("Range.Value get"), 2);
  EXPECT_EQ(c.of("Range.Value put"), 1);
  EXPECT_EQ(c.total, 8);
  EXPECT_EQ(c.singleCellReads, 2);
  EXPECT_EQ(c.singleCellWrites, 1);
  EXPECT_NE(callCountTable(c).find("         8  host calls in all\n"), std::string::npos)
      << callCountTable(c);

  resetCallCounts();
  EXPECT_EQ(callCounts().total, 0);
  EXPECT_TRUE(callCounts().members.empty());
}

TEST_F(CallCount, SingleCellRunsThatABlockCallWouldReplace) {
  struct Case {
    const char* what;
    std::vector<std::string> reads;  // "sheet!address"; a: ホブ創成図, b: 設定
    long long replaceable;
  };
  const Case cases[] = {
      {"down a column", {"a!A1", "a!A2", "a!A3", "a!A4"}, 3},
      {"leftwards along a row", {"a!C1", "a!B1", "a!A1"}, 2},
      {"a turn starts a new run", {"a!A1", "a!A2", "a!B2", "a!C2"}, 2},
      {"a gap", {"a!A1", "a!A3", "a!A4"}, 1},
      {"another sheet", {"a!A1", "b!A2", "b!A3"}, 1},
      {"a block read between", {"a!A1", "a!A1:A2", "a!A2"}, 0},
      {"the same cell again", {"a!A1", "a!A1"}, 0},
  };
  for (const Case& k : cases) {
    resetCallCounts();
    {
      const LibraryEntryScope entry;
      for (const std::string& r : k.reads) (r[0] == 'a' ? a : b)->range(r.substr(2))->value();
    }
    EXPECT_EQ(callCounts().replaceableReads, k.replaceable) << k.what;
    EXPECT_EQ(callCounts().replaceableWrites, 0) << k.what;
  }

  // Writes are a sequence of their own: reads between them do not end a run.
  resetCallCounts();
  {
    const LibraryEntryScope entry;
    for (int row = 1; row <= 3; ++row) {
      a->cells(row, 1)->value();
      a->cells(row, 2)->setValue(Value::number(row));
    }
    a->range("D1:D2")->setValue(Value::number(0));
  }
  const CallCounts c = callCounts();
  EXPECT_EQ(c.singleCellReads, 3);
  EXPECT_EQ(c.replaceableReads, 2);
  EXPECT_EQ(c.singleCellWrites, 3);
  EXPECT_EQ(c.replaceableWrites, 2);
}

}  // namespace
}  // namespace vel::hostsim
