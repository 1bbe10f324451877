/*
 * Keeps a worksheet table as a rectangle below one header row and computes its ranges from those
 * bounds at each call. The cell contents stay in the sheet, so a new row count changes what the
 * data range, the column lookup and the sort cover. Resizing and sorting pass the sheet's
 * protection check first and are logged last.
 */
#include "hostsim/workbook.h"
#include "hostsim/workbook_internal.h"

namespace vel::hostsim {

ListObject::ListObject(std::weak_ptr<Worksheet> sheet, std::string name, int headerRow, int left, int right,
                       int dataRows)
    : sheet_(std::move(sheet)),
      name_(std::move(name)),
      headerRow_(headerRow),
      left_(left),
      right_(right),
      dataRows_(dataRows) {}

// The table holds its sheet by a weak reference and so does not keep it alive; the returned
// pointer does, for as long as the caller has it.
std::shared_ptr<Worksheet> ListObject::sheetOrFail() const {
  auto s = sheet_.lock();
  if (!s) hostFail("the table's sheet is gone");
  return s;
}

std::shared_ptr<model::Range> ListObject::dataBodyRange() {
  VEL_HOST_CALL("ListObject.DataBodyRange");
  return std::make_shared<Range>(sheetOrFail(), std::vector<CellRect>{dataRect()});
}

std::shared_ptr<model::Range> ListObject::headerRowRange() {
  VEL_HOST_CALL("ListObject.HeaderRowRange");
  return std::make_shared<Range>(sheetOrFail(), std::vector<CellRect>{headerRect()});
}

// The header text must match exactly, and the leftmost match wins. With the header in row 3 and 5
// data rows, the result covers rows 4 to 8.
CellRect ListObject::columnRect(const std::string& header) const {
  auto s = sheetOrFail();
  for (int c = left_; c <= right_; ++c) {
    const Value v = s->cell(headerRow_, c);
    if (v.isText() && v.rawText() == header) return {headerRow_ + 1, c, headerRow_ + dataRows_, c};
  }
  hostFail("table " + name_ + " has no column " + header);
}

void ListObject::resizeRows(int rows) {
  VEL_HOST_CALL("ListObject.Resize");
  auto s = sheetOrFail();
  const std::string line = s->name() + "!" + name_ + ".Resize(" + std::to_string(rows) + ")";
  if (rows < 1 || headerRow_ + rows > kMaxRows) hostFail("bad table size " + std::to_string(rows));
  s->requireUnprotected(line);
  dataRows_ = rows;
  s->log().add(line);
}

// Grows the table for a block that lies within its columns, starts no lower than the row just
// under it and ends past its last row. With the header in row 3 and 5 data rows, a block in rows 9
// to 10 gives 10 - 3 = 7 rows; one that starts in row 10 changes nothing.
void ListObject::takeInRows(const CellRect& w) {
  const int last = headerRow_ + dataRows_;
  if (w.left >= left_ && w.right <= right_ && w.top > headerRow_ && w.top <= last + 1 && w.bottom > last)
    dataRows_ = w.bottom - headerRow_;
}

void ListObject::sort(const model::Range& keyColumn, bool descending) {
  VEL_HOST_CALL("ListObject.Sort");
  auto s = sheetOrFail();
  const Range& key = hostRange(keyColumn);
  const std::string line = s->name() + "!" + name_ + ".Sort(" + columnLetters(key.column()) + "," +
                           (descending ? "Descending" : "Ascending") + ")";
  if (&key.sheet() != s.get() || key.column() < left_ || key.column() > right_)
    hostFail("the sort key is not a column of table " + name_);
  if (s->isProtected()) {
    // A protected sheet sorts only when its protection allows sorting and
    // every cell that moves is unlocked.
    if (!s->protectOptions().allowSorting) s->requireUnprotected(line);
    s->requireWritable({dataRect()}, line);
  }
  s->sortRows(dataRect(), key.column(), descending);
  s->log().add(line);
}

}  // namespace vel::hostsim
