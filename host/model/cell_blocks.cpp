#include "host/model/cell_blocks.h"

#include <algorithm>

namespace vel::model {

namespace {

constexpr int kLastColumn = 16384;  // XFD
constexpr int kMaxSheetRows = 1048576;

}  // namespace

// Letters are digits in base 26 with A as 1: "AB12" gives column 1 * 26 + 2 = 28 and row 12.
// Lower-case letters, "$" signs and ranges fail.
std::pair<int, int> cellPosition(const std::string& a1) {
  std::size_t i = 0;
  int column = 0, row = 0;
  // Stopping once the limit is passed keeps a long run of letters from overflowing the int; the
  // test after the loops then rejects the address. The digits are handled likewise.
  for (; i < a1.size() && a1[i] >= 'A' && a1[i] <= 'Z' && column <= kLastColumn; ++i)
    column = column * 26 + (a1[i] - 'A' + 1);
  const std::size_t digits = i;
  for (; i < a1.size() && a1[i] >= '0' && a1[i] <= '9' && row <= kMaxSheetRows; ++i)
    row = row * 10 + (a1[i] - '0');
  // In order: no letters, no digits, leftover characters, then numbers off the sheet, such as
  // "XFE1" (column 16385) or "A0".
  if (digits == 0 || i == digits || i != a1.size() || column > kLastColumn || row < 1 || row > kMaxSheetRows)
    fail(ErrorNumber::InvalidCall, "no cell address: \"" + a1 + "\"");
  return {row, column};
}

std::string columnLetters(int column) {
  std::string letters;
  // There is no digit for zero, hence the c - 1: 52 gives Z (51 % 26 = 25), then 51 / 26 = 1 gives
  // A, so "AZ". A column below 1 gives an empty string.
  for (int c = column; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters;
}

std::string cellAddress(int row, int column) { return columnLetters(column) + std::to_string(row); }

std::string blockAddress(int top, int left, int bottom, int right) {
  const std::string first = cellAddress(top, left);
  return top == bottom && left == right ? first : first + ":" + cellAddress(bottom, right);
}

int lastRowInUse(Worksheet& sheet) {
  auto used = sheet.usedRange();
  // The used range is one rectangle, so its address holds its last row.
  if (const auto area = singleArea(used->address())) return area->bottom;
  return used->row() + used->rowsCount() - 1;
}

void clearBelow(Worksheet& sheet, int bottom, int left, int right, int rowsInUse) {
  if (rowsInUse <= bottom) return;
  const int lastRow = sheet.rowsCount();
  int lastUsed = 0;
  for (int c = left; c <= right; ++c) lastUsed = std::max(lastUsed, sheet.cells(lastRow, c)->endUp()->row());
  if (lastUsed > bottom) sheet.range(blockAddress(bottom + 1, left, lastUsed, right))->clearContents();
}

namespace {

// One end of an area: a cell ("C4"), a column ("C": row 0) or a row ("4": column 0).
std::optional<std::pair<int, int>> areaEnd(const std::string& text) {
  std::size_t i = 0;
  int column = 0, row = 0;
  for (; i < text.size() && text[i] >= 'A' && text[i] <= 'Z' && column <= kLastColumn; ++i)
    column = column * 26 + (text[i] - 'A' + 1);
  const std::size_t letters = i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && row <= kMaxSheetRows; ++i)
    row = row * 10 + (text[i] - '0');
  if (i != text.size() || text.empty() || column > kLastColumn || row > kMaxSheetRows) return std::nullopt;
  if (letters < text.size() && row < 1) return std::nullopt;
  return std::pair{row, column};
}

}  // namespace

std::optional<CellArea> singleArea(const std::string& address) {
  std::string text;
  for (char c : address)
    if (c != '$') text += c;
  const auto colon = text.find(':');
  const auto first = areaEnd(text.substr(0, colon));
  const auto last = colon == std::string::npos ? first : areaEnd(text.substr(colon + 1));
  if (!first || !last) return std::nullopt;
  const bool wholeColumns = first->first == 0, wholeRows = first->second == 0;
  if (wholeColumns != (last->first == 0) || wholeRows != (last->second == 0)) return std::nullopt;
  if (colon == std::string::npos && (wholeColumns || wholeRows)) return std::nullopt;
  CellArea a;
  a.top = wholeColumns ? 1 : std::min(first->first, last->first);
  a.bottom = wholeColumns ? kMaxSheetRows : std::max(first->first, last->first);
  a.left = wholeRows ? 1 : std::min(first->second, last->second);
  a.right = wholeRows ? kLastColumn : std::max(first->second, last->second);
  return a;
}

CellBlock::CellBlock(Worksheet& sheet, int top, int left, int bottom, int right)
    : top_(top), left_(left), bottom_(bottom), right_(right) {
  read(sheet);
}

CellBlock::CellBlock(Worksheet& sheet, const std::vector<std::string>& cells) {
  if (cells.empty()) fail(ErrorNumber::InvalidCall, "a block of no cells");
  bool first = true;
  for (const auto& a1 : cells) {
    const auto [row, column] = cellPosition(a1);
    // The first cell sets all four corners, because the members' initial 0 would win every min.
    // "S17" and "C9" give rows 9 to 17 and columns 3 to 19.
    top_ = first ? row : std::min(top_, row);
    bottom_ = first ? row : std::max(bottom_, row);
    left_ = first ? column : std::min(left_, column);
    right_ = first ? column : std::max(right_, column);
    first = false;
  }
  read(sheet);
}

void CellBlock::read(Worksheet& sheet) {
  if (top_ < 1 || left_ < 1 || bottom_ < top_ || right_ < left_)
    fail(ErrorNumber::InvalidCall, "a block of no cells");
  values_ = sheet.range(blockAddress(top_, left_, bottom_, right_))->value();
  // A block comes back as an array of its shape, a single cell as its value.
  const bool single = top_ == bottom_ && left_ == right_;
  // at() computes array indexes from the corners alone, so an array of another shape has to be
  // caught here.
  if (!single && (!values_.isArray() || values_.rawArray()->rows() != bottom_ - top_ + 1 ||
                  values_.rawArray()->columns() != right_ - left_ + 1))
    fail(ErrorNumber::HostCall, "the host read a block of cells as no array of its size");
}

// The reference points into the block's stored value, so it must not outlive the block.
const Value& CellBlock::at(int row, int column) const {
  if (row < top_ || row > bottom_ || column < left_ || column > right_)
    fail(ErrorNumber::SubscriptRange, "cell " + cellAddress(row, column) + " is outside the block read");
  if (!values_.isArray()) return values_;
  const Array2D& a = *values_.rawArray();
  // Counts from the array's own lower bounds: in a block starting at row 9, row 10 is the second
  // row of the array.
  return a.at(a.lower1() + row - top_, a.lower2() + column - left_);
}

const Value& CellBlock::at(const std::string& a1) const {
  const auto [row, column] = cellPosition(a1);
  return at(row, column);
}

// Rows 4, 5, 6, 9, 8 become three writes: 4 to 6, then 9, then 8. A repeated row also starts a new
// run, so its later value is written last and stays. An empty list writes nothing.
void writeColumnRuns(Worksheet& sheet, int column, const std::vector<std::pair<int, Value>>& cells) {
  std::size_t i = 0;
  while (i < cells.size()) {
    std::size_t end = i + 1;
    while (end < cells.size() && cells[end].first == cells[end - 1].first + 1) ++end;
    const int first = cells[i].first, n = static_cast<int>(end - i);
    if (n == 1) {
      sheet.cells(first, column)->setValue(cells[i].second);
    } else {
      // One column of n rows, the shape of the range it is assigned to.
      Array2D block(1, n, 1, 1);
      for (int k = 0; k < n; ++k) block.at(k + 1, 1) = cells[i + static_cast<std::size_t>(k)].second;
      sheet.range(blockAddress(first, column, first + n - 1, column))->setValue(Value(block));
    }
    i = end;
  }
}

void writeColumnTexts(Worksheet& sheet, int firstRow, int column, const std::vector<std::string>& texts) {
  std::vector<std::pair<int, Value>> cells;
  for (std::size_t k = 0; k < texts.size(); ++k)
    cells.emplace_back(firstRow + static_cast<int>(k), Value::text(texts[k]));
  writeColumnRuns(sheet, column, cells);
}

}  // namespace vel::model
