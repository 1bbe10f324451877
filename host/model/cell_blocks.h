// Cell values read and written a block at a time.
//
// On the host every object-model call is one late-bound call, so a loop that
// reads n cells one by one (Cells, then Value) costs 2n calls where one
// Range.Value read of their block costs two; the same holds for writes.
//
// A block read gives each cell exactly what reading it alone gives (Empty
// stays Empty, number subtypes stay apart), so it can stand in for any loop
// over cells fixed in advance. A block write is a different event: the
// sheet's change handler runs once per write call with the written range, so
// writeColumnRuns is only for writes that no change handler sees (events off,
// or a sheet without a handler).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/model/model.h"

namespace vel::model {

// "C" for column 3, "AA" for 27.
std::string columnLetters(int column);
// Row and column of a plain A1 address ("C27": 27, 3); anything else fails.
std::pair<int, int> cellPosition(const std::string& a1);
// "C4" for row 4, column 3; "C4:O29" for a rectangle (one cell: "C4").
std::string cellAddress(int row, int column);
std::string blockAddress(int top, int left, int bottom, int right);

// A rectangle of cells, rows and columns from 1.
struct CellArea {
  int top = 1, left = 1, bottom = 1, right = 1;
  bool meets(const CellArea& o) const {
    return top <= o.bottom && o.top <= bottom && left <= o.right && o.left <= right;
  }
};
// The one area of an address as the host writes it ("$C$4", "$C$4:$J$9",
// "$C:$D", "$4:$9"; the dollars may be left out); none for an address of
// several areas or anything else.
std::optional<CellArea> singleArea(const std::string& address);

// The values of a rectangle of cells, read with one Range.Value call and
// looked up by the cells' own row and column.
class CellBlock {
 public:
  // The rectangle top..bottom x left..right of the sheet.
  CellBlock(Worksheet& sheet, int top, int left, int bottom, int right);
  // The smallest rectangle holding every cell of the A1 addresses ("C9", "S17").
  CellBlock(Worksheet& sheet, const std::vector<std::string>& cells);

  // A cell of the rectangle; any other fails.
  const Value& at(int row, int column) const;
  const Value& at(const std::string& a1) const;

 private:
  void read(Worksheet& sheet);
  int top_ = 0, left_ = 0, bottom_ = -1, right_ = -1;
  Value values_;
};

// The last row of the sheet that may hold a value: the bottom of its used
// range (two calls, UsedRange and its Address). The used range can be
// larger than the values, never smaller, so nothing lies below this row; a
// clear never moves it down, so one reading serves several clears of a
// sheet no change handler writes.
int lastRowInUse(Worksheet& sheet);

// Clears what a longer earlier run left in columns left..right below row
// `bottom`: the rows down to the lowest non-empty cell of those columns, with
// one ClearContents (a change event of that block), none when they are all
// empty. `rowsInUse` is lastRowInUse of the sheet: when it is not below
// `bottom`, nothing is looked at; else each column is probed (End(xlUp) from
// the sheet's last row).
void clearBelow(Worksheet& sheet, int bottom, int left, int right, int rowsInUse);

// Writes each value into its row of the column, in the order given, with one
// Range.Value write per run of consecutive rows (a single cell alone): the
// cells end as writing them one by one leaves them. Only for writes that no
// change handler sees (see above).
void writeColumnRuns(Worksheet& sheet, int column, const std::vector<std::pair<int, Value>>& cells);
// The texts into the rows from `firstRow` down, the same way (one write).
void writeColumnTexts(Worksheet& sheet, int firstRow, int column, const std::vector<std::string>& texts);

}  // namespace vel::model
