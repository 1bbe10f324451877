// Block reads and writes of cells: the same values and cells as one cell at a
// time, in one host call per block (per run of rows for writes).
#include "host/model/cell_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "hostsim/hostsim.h"

namespace vel::model {
namespace {

using hostsim::callCounts;
using hostsim::LibraryEntryScope;

class CellBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet->unprotect();
    sheet->put("B2", Value::number(1.5));
    sheet->put("C2", Value::text("x"));
    sheet->storeCalculated(3, 3, Value::boolean(true));
    sheet->storeCalculated(4, 2, Value::error(2042));
    hostsim::resetCallCounts();
    sheet->app().log().clear();
  }
  std::shared_ptr<hostsim::Workbook> wb = hostsim::makeStandardWorkbook("/tmp/jobs");
  std::shared_ptr<hostsim::Worksheet> sheet = wb->sheet(model::sheet::kSettings.name);
};

TEST_F(CellBlocks, ABlockReadGivesEachCellWhatReadingItAloneGives) {
  {
    const LibraryEntryScope entry;
    const CellBlock block(*sheet, 2, 2, 4, 3);
    for (int row = 2; row <= 4; ++row)
      for (int column = 2; column <= 3; ++column)
        EXPECT_EQ(block.at(row, column), sheet->cell(row, column)) << cellAddress(row, column);
    EXPECT_TRUE(block.at("B3").isEmpty());
    EXPECT_EQ(block.at("C3").type(), ValueType::Boolean);
    EXPECT_THROW(block.at(5, 2), Failure);
    EXPECT_THROW(block.at("D2"), Failure);
    EXPECT_THROW(block.at("2B"), Failure);
  }
  EXPECT_EQ(callCounts().of("Range.Value get"), 1);

  // The smallest block holding the listed cells; a single cell reads as its value.
  const LibraryEntryScope entry;
  const CellBlock listed(*sheet, {"C2", "B4"});
  EXPECT_EQ(listed.at("B2").rawDouble(), 1.5);
  EXPECT_EQ(listed.at("B4"), Value::error(2042));
  const CellBlock one(*sheet, {"C2"});
  EXPECT_EQ(one.at(2, 3).rawText(), "x");
  EXPECT_THROW(CellBlock(*sheet, std::vector<std::string>{}), Failure);
  EXPECT_EQ(blockAddress(4, 3, 29, 15), "C4:O29");
  EXPECT_EQ(blockAddress(7, 28, 7, 28), "AB7");
}

TEST_F(CellBlocks, ColumnRunsWriteTheCellsOneByOneWritesWouldLeaveOneCallARun) {
  sheet->put("B8", Value::text("kept"));
  const std::vector<std::pair<int, Value>> cells = {
      {5, Value::text("a")}, {6, Value::text("")},   {7, Value::text("12")},
      {9, Value::number(2)}, {10, Value::text("b")}, {4, Value::text("alone")},
  };
  {
    const LibraryEntryScope entry;
    writeColumnRuns(*sheet, 2, cells);
  }
  EXPECT_EQ(sheet->app().log().lines(), (std::vector<std::string>{
                                            "設定!B5:B7.Value=<array 3x1>",
                                            "設定!B9:B10.Value=<array 2x1>",
                                            "設定!B4.Value=\"alone\"",
                                        }));
  EXPECT_EQ(callCounts().of("Range.Value put"), 3);

  // The same cells as writing them one by one on a second workbook.
  auto other = hostsim::makeStandardWorkbook("/tmp/jobs");
  auto same = other->sheet(model::sheet::kSettings.name);
  same->unprotect();
  same->put("B8", Value::text("kept"));
  for (const auto& [row, v] : cells) same->cellAt(row, 2)->setValue(v);
  for (int row = 3; row <= 11; ++row) EXPECT_EQ(sheet->cell(row, 2), same->cell(row, 2)) << row;
  EXPECT_EQ(sheet->cell("B7"), Value::number(12));
  EXPECT_TRUE(sheet->cell("B6").isEmpty());
}

}  // namespace
}  // namespace vel::model
