// Block reads and writes of cells: the same values and cells as one cell at a
// time, in one host call per block (per run of rows for writes).
#include "host/model/cell_blocks.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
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
    // Addressing outside the block fails rather than reading the sheet: row 5 is below it and D2
    // is to its right. "2B" is not a cell address at all.
    EXPECT_THROW(block.at(5, 2), Failure);
    EXPECT_THROW(block.at("D2"), Failure);
    EXPECT_THROW(block.at("2B"), Failure);
  }
  // One get covers all six cells of the block.
  EXPECT_EQ(callCounts().of("Range.Value get"), 1);

  // The smallest block holding the listed cells; a single cell reads as its value.
  const LibraryEntryScope entry;
  // C2 and B4 span rows 2 to 4 and columns 2 to 3, so the block is B2:C4 and B2 can be read
  // although it is not listed.
  const CellBlock listed(*sheet, {"C2", "B4"});
  EXPECT_EQ(listed.at("B2").rawDouble(), 1.5);
  EXPECT_EQ(listed.at("B4"), Value::error(2042));
  const CellBlock one(*sheet, {"C2"});
  EXPECT_EQ(one.at(2, 3).rawText(), "x");
  EXPECT_THROW(CellBlock(*sheet, std::vector<std::string>{}), Failure);
  // The arguments are top, left, bottom, right. Column 28 is 26 + 2, hence AB, and a block of one
  // cell has no colon.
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

TEST(SingleArea, ReadsOneAreaAsTheHostWritesItAndNothingElse) {
  constexpr int kRows = 1048576, kColumns = 16384;
  const std::pair<const char*, std::optional<std::array<int, 4>>> cases[] = {
      {"$C$4", std::array{4, 3, 4, 3}},
      {"$J$9:$C$4", std::array{4, 3, 9, 10}},
      {"C32:E32", std::array{32, 3, 32, 5}},
      {"$C:$D", std::array{1, 3, kRows, 4}},
      {"$4:$9", std::array{4, 1, 9, kColumns}},
      {"$XFD$1048576", std::array{kRows, kColumns, kRows, kColumns}},
      {"$C$4,$D$5", std::nullopt},
      {"$C$4:$D", std::nullopt},
      {"C", std::nullopt},
      {"C0", std::nullopt},
      {"XFE1", std::nullopt},
      {"A1048577", std::nullopt},
      {"c4", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [address, want] : cases) {
    const auto a = singleArea(address);
    ASSERT_EQ(a.has_value(), want.has_value()) << address;
    if (a) {
      EXPECT_EQ((std::array{a->top, a->left, a->bottom, a->right}), *want) << address;
    }
  }
  EXPECT_TRUE((CellArea{4, 3, 4, 10}).meets(CellArea{1, 10, 4, 10}));
  EXPECT_FALSE((CellArea{4, 3, 4, 10}).meets(CellArea{5, 3, 9, 10}));
}

TEST_F(CellBlocks, ATailIsLookedForOnlyBelowTheUsedRange) {
  sheet->put("D40", Value::number(2));
  sheet->put("F25", Value::number(3));
  LibraryEntryScope entry;
  const int inUse = lastRowInUse(*sheet);
  EXPECT_EQ(inUse, 40);
  clearBelow(*sheet, 40, 2, 6, inUse);
  EXPECT_EQ(callCounts().total, 2);  // UsedRange and its Address
  clearBelow(*sheet, 20, 2, 5, inUse);
  EXPECT_EQ(sheet->app().log().containing("ClearContents"), std::vector<std::string>{"設定!B21:E40.ClearContents"});
  EXPECT_TRUE(sheet->cell("D40").isEmpty());
  EXPECT_FALSE(sheet->cell("F25").isEmpty());
}

}  // namespace
}  // namespace vel::model
