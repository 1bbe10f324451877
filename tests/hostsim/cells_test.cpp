// Addresses and sparse storage of the stand-in host.
#include <gtest/gtest.h>

#include "hostsim/cells.h"

namespace vel::hostsim {
namespace {

// Each expected rectangle reads first row, first column, last row, last column, so $B$4:AW10000
// becomes {4, 2, 10000, 49}: B is column 2 and AW is 1*26 + 23 = 49. Corners given in reverse are
// put in order (C9:A1 starts at row 1), and a whole column or row runs to the sheet's limit.
TEST(Address, ParsesTheFormsTheLibraryWrites) {
  struct Case {
    const char* text;
    std::vector<CellRect> areas;
  };
  const Case cases[] = {
      {"A1", {{1, 1, 1, 1}}},
      {"$B$4:AW10000", {{4, 2, 10000, 49}}},
      {" B1: F10000 ", {{1, 2, 10000, 6}}},
      {"C9:A1", {{1, 1, 9, 3}}},
      {"AG4:AG10000,AT4:AT10000", {{4, 33, 10000, 33}, {4, 46, 10000, 46}}},
      {"X:X", {{1, 24, kMaxRows, 24}}},
      {"$AB:$AI", {{1, 28, kMaxRows, 35}}},
      {"14:20", {{14, 1, 20, kMaxColumns}}},
      {"XFD1048576", {{kMaxRows, kMaxColumns, kMaxRows, kMaxColumns}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseAddress(c.text), c.areas) << c.text;
}

TEST(Address, RefusesMalformedAndOffSheetAddresses) {
  // XFE is column 16385 and A1048577 is row 1048577, each one past the last that the sheet has.
  for (const char* bad : {"", "A", "1", "A0", "XFE1", "A1048577", "A1:", "A1,,B2", "A1:B", "A:1", "1A", "A1!"}) {
    try {
      parseAddress(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const Failure& f) {
      EXPECT_EQ(f.number(), ErrorNumber::HostCall) << bad;
    }
  }
}

TEST(Address, FormatsAbsoluteAndPlain) {
  EXPECT_EQ(formatRect({1, 1, 1, 1}, true), "$A$1");
  EXPECT_EQ(formatRect({4, 2, 9, 3}, false), "B4:C9");
  EXPECT_EQ(formatRect({1, 24, kMaxRows, 24}, true), "$X:$X");
  EXPECT_EQ(formatRect({14, 1, 20, kMaxColumns}, false), "14:20");
  EXPECT_EQ(formatAreas({{4, 33, 10, 33}, {4, 46, 10, 46}}, false), "AG4:AG10,AT4:AT10");
  // The last column: X, F, D is 24*676 + 6*26 + 4 = 16384.
  EXPECT_EQ(columnLetters(16384), "XFD");
  EXPECT_EQ(columnNumber("ab"), 28);
}

TEST(CellStore, VisitsOnlyStoredCellsInsideTheRectangle) {
  CellStore s;
  s.set(3, 2, 1.0);
  s.set(10, 2, 2.0);
  s.set(5, 3, 3.0);
  s.set(5, 9, 4.0);  // outside the columns
  s.set(1, 3, 5.0);  // above the rectangle
  std::vector<double> seen;
  s.forEach({2, 2, 9, 4}, [&](int, int, const Value& v) { seen.push_back(v.rawDouble()); });
  // The value 2.0 is missing because its row 10 lies just below the rectangle's last row, 9.
  EXPECT_EQ(seen, (std::vector<double>{1.0, 3.0}));

  s.clear({1, 1, kMaxRows, 2});
  EXPECT_TRUE(s.get(3, 2).isEmpty());
  // Clearing columns 1 and 2 drops the cells at rows 3 and 10 of column 2; the three left are (5,
  // 3), (5, 9) and (1, 3).
  EXPECT_EQ(s.size(), 3u);
  EXPECT_EQ(s.lastRowAtOrAbove(3, kMaxRows), 5);
  // Column 3 still holds rows 1 and 5, so a search upwards from row 4 lands on 1; a column with
  // nothing stored answers 0.
  EXPECT_EQ(s.lastRowAtOrAbove(3, 4), 1);
  EXPECT_EQ(s.lastRowAtOrAbove(2, kMaxRows), 0);
}

}  // namespace
}  // namespace vel::hostsim
