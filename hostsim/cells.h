// Cell addresses and sparse cell storage of the stand-in host.
//
// Rows and columns count from 1 up to kMaxRows / kMaxColumns, as on the real
// host's sheets. Values and formats are stored only where something was
// written, so a range such as "B4:AW10000" costs nothing until it is used.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/runtime/value.h"

namespace vel::hostsim {

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr double kDefaultColumnWidth = 8.22;
inline constexpr double kDefaultRowHeight = 13.5;

// A rectangle of cells, both corners included.
struct CellRect {
  int top = 1, left = 1, bottom = 1, right = 1;

  int rows() const { return bottom - top + 1; }
  int columns() const { return right - left + 1; }
  bool contains(int row, int column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
  bool contains(const CellRect& o) const {
    return o.top >= top && o.bottom <= bottom && o.left >= left && o.right <= right;
  }
  bool intersects(const CellRect& o) const {
    return o.top <= bottom && o.bottom >= top && o.left <= right && o.right >= left;
  }
  std::optional<CellRect> intersection(const CellRect& o) const;
  bool operator==(const CellRect&) const = default;
};

bool validCell(int row, int column);
// Fails (HostCall) unless the cell lies on the sheet.
void checkCell(int row, int column);

// "A" -> 1, "XFD" -> 16384; 0 when the text is no column name on the sheet.
int columnNumber(std::string_view letters);
std::string columnLetters(int column);

// Parses an A1 address: "A1", "$B$4:AW10000", "X:X", "14:20" and several
// areas joined by ",". Blanks anywhere are ignored. A malformed address or
// one outside the sheet fails (HostCall).
std::vector<CellRect> parseAddress(std::string_view address);

// "$A$1", "$A$1:$B$2", "$X:$X", "$14:$20"; without the "$" when !absolute.
std::string formatRect(const CellRect& r, bool absolute);
std::string formatAreas(const std::vector<CellRect>& areas, bool absolute);

// Cell values by position. An Empty value is never stored.
class CellStore {
 public:
  const Value& get(int row, int column) const;
  void set(int row, int column, Value v);
  void clear(const CellRect& r);
  // Calls fn(row, column, value) for every stored cell inside r, column by column.
  template <class Fn>
  void forEach(const CellRect& r, Fn&& fn) const {
    auto it = cells_.lower_bound({r.left, r.top});
    while (it != cells_.end() && it->first.first <= r.right) {
      const auto [column, row] = it->first;
      if (row < r.top) {
        it = cells_.lower_bound({column, r.top});
      } else if (row > r.bottom) {
        it = cells_.lower_bound({column + 1, r.top});
      } else {
        fn(row, column, it->second);
        ++it;
      }
    }
  }
  // The lowest row at or above `row` that holds a value in `column`, or 0.
  int lastRowAtOrAbove(int column, int row) const;
  // The smallest rectangle holding every stored cell; none when no cell is.
  std::optional<CellRect> bounds() const;
  std::size_t size() const { return cells_.size(); }

 private:
  std::map<std::pair<int, int>, Value> cells_;  // keyed (column, row)
};

// Cell formats as layers: each formatting call on a rectangle adds one
// layer per property, and the latest layer covering a cell wins. An Empty
// value in a layer is the property's default (ClearFormats adds those).
class FormatStore {
 public:
  void set(const CellRect& r, const std::string& property, Value v);
  // The property of one cell; Empty when it has the default.
  Value get(int row, int column, const std::string& property) const;
  // Every property back to its default on r.
  void reset(const CellRect& r);
  // Whether any layer of the property holding `v` meets r (a quick test
  // before a cell-by-cell look).
  bool anyLayerWith(const CellRect& r, const std::string& property, const Value& v) const;

 private:
  struct Layer {
    CellRect rect;
    Value value;
  };
  std::map<std::string, std::vector<Layer>> layers_;
};

}  // namespace vel::hostsim
