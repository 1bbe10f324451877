#include "hostsim/cells.h"

#include <algorithm>

#include "host/runtime/failure.h"

namespace vel::hostsim {

std::optional<CellRect> CellRect::intersection(const CellRect& o) const {
  // Without this test disjoint rectangles would give an inverted result: rows 1-2 and 4-5 would
  // yield top 4 and bottom 2.
  if (!intersects(o)) return std::nullopt;
  return CellRect{std::max(top, o.top), std::max(left, o.left), std::min(bottom, o.bottom), std::min(right, o.right)};
}

bool validCell(int row, int column) { return row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns; }

void checkCell(int row, int column) {
  if (!validCell(row, column))
    fail(ErrorNumber::HostCall,
         "cell index out of the sheet: (" + std::to_string(row) + ", " + std::to_string(column) + ")");
}

int columnNumber(std::string_view letters) {
  // Three letters reach at most 18278, so n cannot overflow before the limit is checked at the
  // end.
  if (letters.empty() || letters.size() > 3) return 0;
  int n = 0;
  for (char ch : letters) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch < 'A' || ch > 'Z') return 0;
    // The digits run from 1 to 26 with no zero: "AW" is 1 * 26 + 23 = 49.
    n = n * 26 + (ch - 'A' + 1);
  }
  return n <= kMaxColumns ? n : 0;
}

std::string columnLetters(int column) {
  std::string s;
  while (column > 0) {
    // Subtracting 1 first makes up for the missing zero digit: 52 gives 25 (Z) and carries 51 / 26
    // = 1 (A), hence "AZ". A column of 0 or less gives an empty text.
    const int d = (column - 1) % 26;
    s.insert(s.begin(), static_cast<char>('A' + d));
    column = (column - 1) / 26;
  }
  return s;
}

namespace {

[[noreturn]] void badAddress(std::string_view address) {
  fail(ErrorNumber::HostCall, "bad range address: \"" + std::string(address) + "\"");
}

// One corner: letters and/or digits, each optionally after a "$".
struct Corner {
  int row = 0;     // 0 when the corner names a whole column
  int column = 0;  // 0 when it names a whole row
};

std::optional<Corner> parseCorner(std::string_view t) {
  std::size_t i = 0;
  // When no letters follow, this "$" belongs to the row, so "$14" reads as row 14.
  if (i < t.size() && t[i] == '$') ++i;
  const std::size_t letters = i;
  while (i < t.size() && ((t[i] >= 'A' && t[i] <= 'Z') || (t[i] >= 'a' && t[i] <= 'z'))) ++i;
  Corner c;
  if (i > letters) {
    c.column = columnNumber(t.substr(letters, i - letters));
    if (c.column == 0) return std::nullopt;
    if (i < t.size() && t[i] == '$') ++i;
  }
  const std::size_t digits = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  // Leftover characters reject the corner, for example "4A", where the letter comes after the
  // digits.
  if (i != t.size()) return std::nullopt;
  if (i > digits) {
    // Seven digits are enough for kMaxRows and keep std::stoi within int.
    if (i - digits > 7) return std::nullopt;
    c.row = std::stoi(std::string(t.substr(digits, i - digits)));
    if (c.row < 1 || c.row > kMaxRows) return std::nullopt;
  }
  if (c.row == 0 && c.column == 0) return std::nullopt;
  return c;
}

CellRect parseArea(std::string_view area, std::string_view whole) {
  const std::size_t colon = area.find(':');
  const auto first = parseCorner(area.substr(0, colon));
  if (!first) badAddress(whole);
  // Without a colon both corners are the same, which makes a one-cell rectangle.
  Corner a = *first, b = *first;
  if (colon != std::string_view::npos) {
    const auto second = parseCorner(area.substr(colon + 1));
    if (!second) badAddress(whole);
    b = *second;
  }
  // One open corner is enough to choose a branch; the branch then rejects mixtures. "A:B4" goes to
  // the column branch and fails there because b.row is 4.
  const bool wholeColumns = a.row == 0 || b.row == 0;
  const bool wholeRows = a.column == 0 || b.column == 0;
  CellRect r;
  if (wholeColumns) {
    // "X:X": both corners must be columns only.
    if (a.row != 0 || b.row != 0 || colon == std::string_view::npos) badAddress(whole);
    r = {1, std::min(a.column, b.column), kMaxRows, std::max(a.column, b.column)};
  } else if (wholeRows) {
    if (a.column != 0 || b.column != 0 || colon == std::string_view::npos) badAddress(whole);
    r = {std::min(a.row, b.row), 1, std::max(a.row, b.row), kMaxColumns};
  } else {
    // Corners may come in any order: "B4:A1" becomes top 1, left 1, bottom 4, right 2.
    r = {std::min(a.row, b.row), std::min(a.column, b.column), std::max(a.row, b.row), std::max(a.column, b.column)};
  }
  return r;
}

}  // namespace

std::vector<CellRect> parseAddress(std::string_view address) {
  std::string text;
  for (char ch : address)
    if (ch != ' ' && ch != '\t') text += ch;
  if (text.empty()) badAddress(address);
  std::vector<CellRect> areas;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view area = std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Catches leading, trailing and doubled commas. After "A1," start equals the text's length,
    // which substr accepts and returns as an empty area.
    if (area.empty()) badAddress(address);
    areas.push_back(parseArea(area, address));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return areas;
}

std::string formatRect(const CellRect& r, bool absolute) {
  const std::string d = absolute ? "$" : "";
  // The whole sheet also passes the row test below; being tested first, the column form wins and
  // gives "A:XFD".
  if (r.top == 1 && r.bottom == kMaxRows)
    return d + columnLetters(r.left) + ":" + d + columnLetters(r.right);
  if (r.left == 1 && r.right == kMaxColumns)
    return d + std::to_string(r.top) + ":" + d + std::to_string(r.bottom);
  std::string s = d + columnLetters(r.left) + d + std::to_string(r.top);
  if (r.rows() > 1 || r.columns() > 1) s += ":" + d + columnLetters(r.right) + d + std::to_string(r.bottom);
  return s;
}

std::string formatAreas(const std::vector<CellRect>& areas, bool absolute) {
  std::string s;
  for (const auto& a : areas) {
    if (!s.empty()) s += ",";
    s += formatRect(a, absolute);
  }
  return s;
}

// ---- CellStore ----------------------------------------------------------------

const Value& CellStore::get(int row, int column) const {
  // One shared Empty stands for each absent cell, so get can return a reference without inserting.
  // A reference to a stored cell dies when that cell is erased.
  static const Value kEmpty;
  auto it = cells_.find({column, row});
  return it == cells_.end() ? kEmpty : it->second;
}

void CellStore::set(int row, int column, Value v) {
  // Writing Empty erases the entry; lastRowAtOrAbove and size count on stored entries being real
  // values.
  if (v.isEmpty()) cells_.erase({column, row});
  else cells_[{column, row}] = std::move(v);
}

void CellStore::clear(const CellRect& r) {
  // A rectangle is not contiguous in the map, so the loop jumps between columns. Clearing B2:C3
  // starts at key (2, 2); on meeting (2, 9) it continues from (3, 2).
  auto it = cells_.lower_bound({r.left, r.top});
  while (it != cells_.end() && it->first.first <= r.right) {
    // Copies the key, which stays usable whatever happens to the entry.
    const auto [column, row] = it->first;
    if (row < r.top) it = cells_.lower_bound({column, r.top});
    else if (row > r.bottom) it = cells_.lower_bound({column + 1, r.top});
    else it = cells_.erase(it);
  }
}

std::optional<CellRect> CellStore::bounds() const {
  if (cells_.empty()) return std::nullopt;
  CellRect b{cells_.begin()->first.second, cells_.begin()->first.first, cells_.begin()->first.second,
             cells_.rbegin()->first.first};
  // Column by column: the first and the last stored row of each.
  for (auto it = cells_.begin(); it != cells_.end();) {
    const int column = it->first.first;
    b.top = std::min(b.top, it->first.second);
    auto next = cells_.lower_bound({column + 1, 0});
    b.bottom = std::max(b.bottom, std::prev(next)->first.second);
    it = next;
  }
  return b;
}

int CellStore::lastRowAtOrAbove(int column, int row) const {
  // The entry just before upper_bound is the nearest candidate, but it may belong to an earlier
  // column. For column 3, row 10, a predecessor (3, 7) gives 7, while (2, 50) gives 0.
  auto it = cells_.upper_bound({column, row});
  if (it == cells_.begin()) return 0;
  --it;
  return it->first.first == column ? it->first.second : 0;
}

// ---- FormatStore --------------------------------------------------------------

void FormatStore::set(const CellRect& r, const std::string& property, Value v) {
  auto& list = layers_[property];
  // A layer hidden completely by the new one can go.
  std::erase_if(list, [&](const Layer& l) { return r.contains(l.rect); });
  // The new layer must go last, because get takes the first match from the back. Partly covered
  // older layers stay, since their remaining cells still need them.
  list.push_back({r, std::move(v)});
}

Value FormatStore::get(int row, int column, const std::string& property) const {
  auto it = layers_.find(property);
  if (it == layers_.end()) return Value();
  // A covering layer that holds Empty also ends the search, which is how a reset hides older
  // layers.
  for (auto l = it->second.rbegin(); l != it->second.rend(); ++l)
    if (l->rect.contains(row, column)) return l->value;
  return Value();
}

void FormatStore::reset(const CellRect& r) {
  // Properties without a list already read as Empty and need no default layer.
  for (auto& [property, list] : layers_) {
    std::erase_if(list, [&](const Layer& l) { return r.contains(l.rect); });
    list.push_back({r, Value()});
  }
}

bool FormatStore::anyLayerWith(const CellRect& r, const std::string& property, const Value& v) const {
  auto it = layers_.find(property);
  if (it == layers_.end()) return false;
  // Hidden layers count too, so true only means that a cell of r may show v.
  for (const auto& l : it->second)
    if (l.rect.intersects(r) && l.value == v) return true;
  return false;
}

}  // namespace vel::hostsim
