#include "hostsim/workbook.h"
#include "hostsim/workbook_internal.h"

namespace vel::hostsim {

// Gets from the library's interface back to the host's own class. The result refers to the
// caller's object, so it is valid only as long as that object is.
const Range& hostRange(const model::Range& r) {
  const auto* h = dynamic_cast<const Range*>(&r);
  if (!h) hostFail("a range of another host");
  return *h;
}

Range::Range(std::shared_ptr<Worksheet> sheet, std::vector<CellRect> areas)
    : sheet_(std::move(sheet)), areas_(std::move(areas)) {
  // Because an empty list is refused here, the other methods may use areas_.front() without a
  // check.
  if (areas_.empty()) hostFail("a range without cells");
}

std::shared_ptr<model::Worksheet> Range::worksheet() {
  VEL_HOST_CALL("Range.Worksheet");
  return lookedUp(sheet_);
}

std::string Range::logName() const { return sheet_->name() + "!" + formatAreas(areas_, false); }

// Areas count from 1, as in the workbook's object model: index 2 gives areas_[1].
std::shared_ptr<model::Range> Range::area(int index) {
  VEL_HOST_CALL("Range.Areas");
  if (index < 1 || index > areasCount()) hostFail("no area " + std::to_string(index));
  return std::make_shared<Range>(sheet_, std::vector<CellRect>{areas_[static_cast<std::size_t>(index - 1)]});
}

// Returns the first area only: a single cell as a plain value, a larger block as a two-dimensional
// array. Callers must handle both shapes.
Value Range::value() {
  VEL_HOST_CALL("Range.Value get");
  velCountedCall_.valueRead(sheet_.get(), areas_);
  const CellRect& r = areas_.front();
  if (r.rows() == 1 && r.columns() == 1) return sheet_->cell(r.top, r.left);
  // Both dimensions start at 1, whatever the block's place on the sheet. For B4:C6 the value of C5
  // goes to row 5 - 4 + 1 = 2, column 3 - 2 + 1 = 2.
  Array2D a(1, r.rows(), 1, r.columns());
  sheet_->values().forEach(
      r, [&](int row, int col, const Value& v) { a.at(row - r.top + 1, col - r.left + 1) = v; });
  return Value(a);
}

void Range::doSetValue(const Value& v) {
  VEL_HOST_CALL("Range.Value put");
  velCountedCall_.valueWritten(sheet_.get(), areas_);
  sheet_->writeValue(*this, v);
}
void Range::doClearContents() {
  VEL_HOST_CALL("Range.ClearContents");
  sheet_->clearContents(*this);
}
void Range::clearFormats() {
  VEL_HOST_CALL("Range.ClearFormats");
  sheet_->clearFormats(areas_);
}

// Counts from the top left cell of the first area, which is (1, 1), and is not limited to the
// range's own size: from B4, cells(3, 2) is C6 even if the range is that one cell.
std::shared_ptr<model::Range> Range::cells(int row, int column) {
  VEL_HOST_CALL("Range.Cells");
  const int r = areas_.front().top + row - 1, c = areas_.front().left + column - 1;
  checkCell(r, c);
  return sheet_->cellAt(r, c);
}

std::shared_ptr<model::Range> Range::offset(int rows, int columns) {
  VEL_HOST_CALL("Range.Offset");
  std::vector<CellRect> moved;
  // Takes each area by copy, so that this range keeps its place while the copy is shifted.
  for (CellRect a : areas_) {
    a.top += rows, a.bottom += rows, a.left += columns, a.right += columns;
    // Checking two opposite corners is enough, since every other cell of the rectangle lies
    // between them. A shift of -1 row from row 1 gives row 0 and is caught here.
    checkCell(a.top, a.left);
    checkCell(a.bottom, a.right);
    moved.push_back(a);
  }
  return std::make_shared<Range>(sheet_, std::move(moved));
}

// Finds the last filled row from the first cell upwards in its column; when there is none the
// lookup gives 0 and the answer is row 1. So a result in row 1 does not tell whether that cell is
// filled.
std::shared_ptr<model::Range> Range::endUp() {
  VEL_HOST_CALL("Range.End");
  const int last = sheet_->values().lastRowAtOrAbove(column(), row());
  return sheet_->cellAt(last > 0 ? last : 1, column());
}

void Range::select() {
  VEL_HOST_CALL("Range.Select");
  sheet_->selectRange(areas_);
}

// The common path of the format setters. logMember is the name written to the log, property the
// key the value is stored under; they differ where two members set the same property. The
// protection check comes before the store, so a refused change alters no format and logs nothing.
void Range::format(const std::string& logMember, const std::string& property, const Value& v,
                   const std::string& text) {
  const std::string line = logName() + "." + logMember + "=" + text;
  sheet_->requireUnprotected(line);
  sheet_->setFormat(areas_, property, v);
  sheet_->log().add(line);
}

void Range::merge() {
  VEL_HOST_CALL("Range.Merge");
  sheet_->requireUnprotected(logName() + ".Merge");
  sheet_->merge(areas_);
  sheet_->log().add(logName() + ".Merge");
}

void Range::setHorizontalAlignment(int a) {
  VEL_HOST_CALL("Range.HorizontalAlignment put");
  format("HorizontalAlignment", "HorizontalAlignment", Value::longValue(a), std::to_string(a));
}
bool Range::locked() {
  VEL_HOST_CALL("Range.Locked get");
  return sheet_->isLocked(row(), column());
}
void Range::setLocked(bool on) {
  VEL_HOST_CALL("Range.Locked put");
  format("Locked", "Locked", Value::boolean(on), boolText(on));
}
// Answers for the column of the range's first cell, while the setter below applies to all areas.
double Range::columnWidth() {
  VEL_HOST_CALL("Range.ColumnWidth get");
  return sheet_->columnWidthOf(column());
}
void Range::setColumnWidth(double w) {
  VEL_HOST_CALL("Range.ColumnWidth put");
  sheet_->setColumnWidth(areas_, w);
}
void Range::setRowHeight(double h) {
  VEL_HOST_CALL("Range.RowHeight put");
  sheet_->setRowHeight(areas_, h);
}
void Range::setNumberFormat(const std::string& f) {
  VEL_HOST_CALL("Range.NumberFormat put");
  format("NumberFormat", "NumberFormat", Value::text(f), valueText(Value::text(f)));
}
// Stored under the same key as NumberFormat, so whichever of the two is set last wins; only the
// log keeps them apart.
void Range::setNumberFormatLocal(const std::string& f) {
  VEL_HOST_CALL("Range.NumberFormatLocal put");
  format("NumberFormatLocal", "NumberFormat", Value::text(f), valueText(Value::text(f)));
}
void Range::setShrinkToFit(bool on) {
  VEL_HOST_CALL("Range.ShrinkToFit put");
  format("ShrinkToFit", "ShrinkToFit", Value::boolean(on), boolText(on));
}

// Reads the first cell. A cell whose color was never set answers white, as an unfilled cell does.
int32_t Range::interiorColor() {
  VEL_HOST_CALL("Range.Interior.Color get");
  const Value v = sheet_->formatAt(row(), column(), "Interior.Color");
  return v.isEmpty() ? model::rgb(255, 255, 255) : v.rawInt();
}
void Range::setInteriorColor(int32_t c) {
  VEL_HOST_CALL("Range.Interior.Color put");
  format("Interior.Color", "Interior.Color", Value::longValue(c), std::to_string(c));
}
// A cell without a stored font color answers 0, which is black.
int32_t Range::fontColor() {
  VEL_HOST_CALL("Range.Font.Color get");
  const Value v = sheet_->formatAt(row(), column(), "Font.Color");
  return v.isEmpty() ? 0 : v.rawInt();
}
void Range::setFontColor(int32_t c) {
  VEL_HOST_CALL("Range.Font.Color put");
  format("Font.Color", "Font.Color", Value::longValue(c), std::to_string(c));
}
// The border number is part of the key, so each border of a cell keeps its own style: border 9 is
// stored as "Borders(9).LineStyle".
void Range::setBorderLineStyle(int border, int style) {
  VEL_HOST_CALL("Range.Borders.LineStyle put");
  const std::string p = "Borders(" + std::to_string(border) + ").LineStyle";
  format(p, p, Value::longValue(style), std::to_string(style));
}

namespace {

// Range.Validation: every call applies to each cell of the range.
class RangeValidation : public model::Validation {
 public:
  // Shares ownership of the range, so the validation object stays usable after the caller lets go
  // of the range.
  explicit RangeValidation(std::shared_ptr<Range> range) : range_(std::move(range)) {}
  void remove() override {
    VEL_HOST_CALL("Validation.Delete");
    change("Validation.Delete", [&](int r, int c) { range_->sheet().removeValidation(r, c); });
  }
  // Must come before the property setters, which need a validation in each cell, and after
  // remove() where a cell already has one.
  void add(int type, int alertStyle, int op, const std::string& formula1) override {
    VEL_HOST_CALL("Validation.Add");
    change("Validation.Add(" + std::to_string(type) + "," + std::to_string(alertStyle) + "," +
               std::to_string(op) + "," + valueText(Value::text(formula1)) + ")",
           [&](int r, int c) {
             ValidationState& v = range_->sheet().validationCell(r, c);
             if (v.present) hostFail("the cell already has a validation");
             // Starts again from the defaults, so that no setting left in the cell's state carries
             // over into the new validation.
             v = ValidationState{};
             v.present = true;
             v.type = type, v.alertStyle = alertStyle, v.op = op, v.formula1 = formula1;
           });
  }
  void setIgnoreBlank(bool on) override {
    VEL_HOST_CALL("Validation.IgnoreBlank put");
    set("IgnoreBlank", boolText(on), [&](ValidationState& v) { v.ignoreBlank = on; });
  }
  void setInCellDropdown(bool on) override {
    VEL_HOST_CALL("Validation.InCellDropdown put");
    set("InCellDropdown", boolText(on), [&](ValidationState& v) { v.inCellDropdown = on; });
  }
  void setInputTitle(const std::string& t) override {
    VEL_HOST_CALL("Validation.InputTitle put");
    set("InputTitle", valueText(t), [&](ValidationState& v) { v.inputTitle = t; });
  }
  void setErrorTitle(const std::string& t) override {
    VEL_HOST_CALL("Validation.ErrorTitle put");
    set("ErrorTitle", valueText(t), [&](ValidationState& v) { v.errorTitle = t; });
  }
  void setInputMessage(const std::string& t) override {
    VEL_HOST_CALL("Validation.InputMessage put");
    set("InputMessage", valueText(t), [&](ValidationState& v) { v.inputMessage = t; });
  }
  void setErrorMessage(const std::string& t) override {
    VEL_HOST_CALL("Validation.ErrorMessage put");
    set("ErrorMessage", valueText(t), [&](ValidationState& v) { v.errorMessage = t; });
  }
  void setImeMode(int m) override {
    VEL_HOST_CALL("Validation.IMEMode put");
    set("IMEMode", std::to_string(m), [&](ValidationState& v) { v.imeMode = m; });
  }
  void setShowInput(bool on) override {
    VEL_HOST_CALL("Validation.ShowInput put");
    set("ShowInput", boolText(on), [&](ValidationState& v) { v.showInput = on; });
  }
  void setShowError(bool on) override {
    VEL_HOST_CALL("Validation.ShowError put");
    set("ShowError", boolText(on), [&](ValidationState& v) { v.showError = on; });
  }

 private:
  // Checks protection once for the whole range, then visits the cells of each area. The log line
  // is written last, so a call that fails at some cell leaves no line.
  void change(const std::string& member, const std::function<void(int, int)>& fn) {
    const std::string line = range_->logName() + "." + member;
    range_->sheet().requireUnprotected(line);
    for (const auto& a : range_->areas()) forEachCell(a, fn);
    range_->sheet().log().add(line);
  }
  // Wraps a single property change for change(): fn gets the state of one cell at a time, and a
  // cell without a validation ends the call.
  void set(const std::string& prop, const std::string& text,
           const std::function<void(ValidationState&)>& fn) {
    change("Validation." + prop + "=" + text, [&](int r, int c) {
      ValidationState& v = range_->sheet().validationCell(r, c);
      if (!v.present) hostFail("the cell has no validation");
      fn(v);
    });
  }
  std::shared_ptr<Range> range_;
};

}  // namespace

// shared_from_this() needs a range that is already owned by a shared_ptr, as those built with
// make_shared here are; a Range on the stack would throw.
std::shared_ptr<model::Validation> Range::validation() {
  VEL_HOST_CALL("Range.Validation");
  return std::make_shared<RangeValidation>(shared_from_this());
}

}  // namespace vel::hostsim
