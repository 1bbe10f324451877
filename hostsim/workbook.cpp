#include "hostsim/workbook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/runtime/convert.h"
#include "hostsim/charts.h"
#include "hostsim/forms.h"

namespace vel::hostsim {

namespace {

[[noreturn]] void hostFail(const std::string& what) { fail(ErrorNumber::HostCall, what); }

std::string boolText(bool b) { return b ? "True" : "False"; }

std::string numText(double x) { return numberText(x); }

// What a cell keeps of a written value (see the header: typed input).
Value storedValue(const Value& v) {
  switch (v.type()) {
    case ValueType::Empty:
    case ValueType::Null:
      return Value();
    case ValueType::Integer:
    case ValueType::Long:
    case ValueType::Double: {
      const double x = v.rawDouble();
      if (!std::isfinite(x)) hostFail("a cell cannot hold an infinite or NaN number");
      return Value::number(x);
    }
    case ValueType::String: {
      if (v.rawText().empty()) return Value();
      if (auto n = parseNumber(v.rawText())) return Value::number(*n);
      return v;
    }
    case ValueType::Date:
    case ValueType::Boolean:
    case ValueType::Error:
      return v;
    case ValueType::Object:
    case ValueType::Array:
      break;
  }
  hostFail("an object or a nested array cannot be a cell value");
}

void forEachCell(const CellRect& r, const std::function<void(int, int)>& fn) {
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) fn(row, col);
}

}  // namespace

const Range& hostRange(const model::Range& r) {
  const auto* h = dynamic_cast<const Range*>(&r);
  if (!h) hostFail("a range of another host");
  return *h;
}

// ---- Range --------------------------------------------------------------------

Range::Range(std::shared_ptr<Worksheet> sheet, std::vector<CellRect> areas)
    : sheet_(std::move(sheet)), areas_(std::move(areas)) {
  if (areas_.empty()) hostFail("a range without cells");
}

std::shared_ptr<model::Worksheet> Range::worksheet() { return sheet_; }

std::string Range::logName() const { return sheet_->name() + "!" + formatAreas(areas_, false); }

std::shared_ptr<model::Range> Range::area(int index) {
  if (index < 1 || index > areasCount()) hostFail("no area " + std::to_string(index));
  return std::make_shared<Range>(sheet_, std::vector<CellRect>{areas_[static_cast<std::size_t>(index - 1)]});
}

Value Range::value() {
  const CellRect& r = areas_.front();
  if (r.rows() == 1 && r.columns() == 1) return sheet_->cell(r.top, r.left);
  Array2D a(1, r.rows(), 1, r.columns());
  sheet_->values().forEach(r, [&](int row, int col, const Value& v) { a.at(row - r.top + 1, col - r.left + 1) = v; });
  return Value(a);
}

void Range::doSetValue(const Value& v) { sheet_->writeValue(*this, v); }
void Range::doClearContents() { sheet_->clearContents(*this); }
void Range::clearFormats() { sheet_->clearFormats(areas_); }

std::shared_ptr<model::Range> Range::cells(int row, int column) {
  const int r = areas_.front().top + row - 1, c = areas_.front().left + column - 1;
  checkCell(r, c);
  return sheet_->cellAt(r, c);
}

std::shared_ptr<model::Range> Range::offset(int rows, int columns) {
  std::vector<CellRect> moved;
  for (CellRect a : areas_) {
    a.top += rows, a.bottom += rows, a.left += columns, a.right += columns;
    checkCell(a.top, a.left);
    checkCell(a.bottom, a.right);
    moved.push_back(a);
  }
  return std::make_shared<Range>(sheet_, std::move(moved));
}

std::shared_ptr<model::Range> Range::endUp() {
  const int last = sheet_->values().lastRowAtOrAbove(column(), row());
  return sheet_->cellAt(last > 0 ? last : 1, column());
}

void Range::select() { sheet_->selectRange(areas_); }

void Range::format(const std::string& logMember, const std::string& property, const Value& v, const std::string& text) {
  const std::string line = logName() + "." + logMember + "=" + text;
  sheet_->requireUnprotected(line);
  sheet_->setFormat(areas_, property, v);
  sheet_->log().add(line);
}

void Range::merge() {
  sheet_->requireUnprotected(logName() + ".Merge");
  sheet_->merge(areas_);
  sheet_->log().add(logName() + ".Merge");
}

void Range::setHorizontalAlignment(int a) {
  format("HorizontalAlignment", "HorizontalAlignment", Value::longValue(a), std::to_string(a));
}
bool Range::locked() { return sheet_->isLocked(row(), column()); }
void Range::setLocked(bool on) { format("Locked", "Locked", Value::boolean(on), boolText(on)); }
double Range::columnWidth() { return sheet_->columnWidthOf(column()); }
void Range::setColumnWidth(double w) { sheet_->setColumnWidth(areas_, w); }
void Range::setRowHeight(double h) { sheet_->setRowHeight(areas_, h); }
void Range::setNumberFormat(const std::string& f) {
  format("NumberFormat", "NumberFormat", Value::text(f), valueText(Value::text(f)));
}
void Range::setNumberFormatLocal(const std::string& f) {
  format("NumberFormatLocal", "NumberFormat", Value::text(f), valueText(Value::text(f)));
}
void Range::setShrinkToFit(bool on) { format("ShrinkToFit", "ShrinkToFit", Value::boolean(on), boolText(on)); }

int32_t Range::interiorColor() {
  const Value v = sheet_->formatAt(row(), column(), "Interior.Color");
  return v.isEmpty() ? model::rgb(255, 255, 255) : v.rawInt();
}
void Range::setInteriorColor(int32_t c) {
  format("Interior.Color", "Interior.Color", Value::longValue(c), std::to_string(c));
}
int32_t Range::fontColor() {
  const Value v = sheet_->formatAt(row(), column(), "Font.Color");
  return v.isEmpty() ? 0 : v.rawInt();
}
void Range::setFontColor(int32_t c) { format("Font.Color", "Font.Color", Value::longValue(c), std::to_string(c)); }
void Range::setBorderLineStyle(int border, int style) {
  const std::string p = "Borders(" + std::to_string(border) + ").LineStyle";
  format(p, p, Value::longValue(style), std::to_string(style));
}

namespace {

// Range.Validation: every call applies to each cell of the range.
class RangeValidation : public model::Validation {
 public:
  explicit RangeValidation(std::shared_ptr<Range> range) : range_(std::move(range)) {}
  void remove() override {
    change("Validation.Delete", [&](int r, int c) { range_->sheet().removeValidation(r, c); });
  }
  void add(int type, int alertStyle, int op, const std::string& formula1) override {
    change("Validation.Add(" + std::to_string(type) + "," + std::to_string(alertStyle) + "," + std::to_string(op) + "," +
               valueText(Value::text(formula1)) + ")",
           [&](int r, int c) {
             ValidationState& v = range_->sheet().validationCell(r, c);
             if (v.present) hostFail("the cell already has a validation");
             v = ValidationState{};
             v.present = true;
             v.type = type, v.alertStyle = alertStyle, v.op = op, v.formula1 = formula1;
           });
  }
  void setIgnoreBlank(bool on) override { set("IgnoreBlank", boolText(on), [&](ValidationState& v) { v.ignoreBlank = on; }); }
  void setInCellDropdown(bool on) override {
    set("InCellDropdown", boolText(on), [&](ValidationState& v) { v.inCellDropdown = on; });
  }
  void setInputTitle(const std::string& t) override { set("InputTitle", valueText(t), [&](ValidationState& v) { v.inputTitle = t; }); }
  void setErrorTitle(const std::string& t) override { set("ErrorTitle", valueText(t), [&](ValidationState& v) { v.errorTitle = t; }); }
  void setInputMessage(const std::string& t) override {
    set("InputMessage", valueText(t), [&](ValidationState& v) { v.inputMessage = t; });
  }
  void setErrorMessage(const std::string& t) override {
    set("ErrorMessage", valueText(t), [&](ValidationState& v) { v.errorMessage = t; });
  }
  void setImeMode(int m) override { set("IMEMode", std::to_string(m), [&](ValidationState& v) { v.imeMode = m; }); }
  void setShowInput(bool on) override { set("ShowInput", boolText(on), [&](ValidationState& v) { v.showInput = on; }); }
  void setShowError(bool on) override { set("ShowError", boolText(on), [&](ValidationState& v) { v.showError = on; }); }

 private:
  void change(const std::string& member, const std::function<void(int, int)>& fn) {
    const std::string line = range_->logName() + "." + member;
    range_->sheet().requireUnprotected(line);
    for (const auto& a : range_->areas()) forEachCell(a, fn);
    range_->sheet().log().add(line);
  }
  void set(const std::string& prop, const std::string& text, const std::function<void(ValidationState&)>& fn) {
    change("Validation." + prop + "=" + text, [&](int r, int c) {
      ValidationState& v = range_->sheet().validationCell(r, c);
      if (!v.present) hostFail("the cell has no validation");
      fn(v);
    });
  }
  std::shared_ptr<Range> range_;
};

}  // namespace

std::shared_ptr<model::Validation> Range::validation() { return std::make_shared<RangeValidation>(shared_from_this()); }

// ---- ListObject -----------------------------------------------------------------

ListObject::ListObject(std::weak_ptr<Worksheet> sheet, std::string name, int headerRow, int left, int right, int dataRows)
    : sheet_(std::move(sheet)), name_(std::move(name)), headerRow_(headerRow), left_(left), right_(right), dataRows_(dataRows) {}

std::shared_ptr<Worksheet> ListObject::sheetOrFail() const {
  auto s = sheet_.lock();
  if (!s) hostFail("the table's sheet is gone");
  return s;
}

std::shared_ptr<model::Range> ListObject::dataBodyRange() {
  return std::make_shared<Range>(sheetOrFail(), std::vector<CellRect>{dataRect()});
}

std::shared_ptr<model::Range> ListObject::headerRowRange() {
  return std::make_shared<Range>(sheetOrFail(), std::vector<CellRect>{headerRect()});
}

CellRect ListObject::columnRect(const std::string& header) const {
  auto s = sheetOrFail();
  for (int c = left_; c <= right_; ++c) {
    const Value v = s->cell(headerRow_, c);
    if (v.isText() && v.rawText() == header) return {headerRow_ + 1, c, headerRow_ + dataRows_, c};
  }
  hostFail("table " + name_ + " has no column " + header);
}

void ListObject::resizeRows(int rows) {
  auto s = sheetOrFail();
  const std::string line = s->name() + "!" + name_ + ".Resize(" + std::to_string(rows) + ")";
  if (rows < 1 || headerRow_ + rows > kMaxRows) hostFail("bad table size " + std::to_string(rows));
  s->requireUnprotected(line);
  dataRows_ = rows;
  s->log().add(line);
}

void ListObject::takeInRows(const CellRect& w) {
  const int last = headerRow_ + dataRows_;
  if (w.left >= left_ && w.right <= right_ && w.top > headerRow_ && w.top <= last + 1 && w.bottom > last)
    dataRows_ = w.bottom - headerRow_;
}

void ListObject::sort(const model::Range& keyColumn, bool descending) {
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

// ---- Worksheet ------------------------------------------------------------------

Worksheet::Worksheet(std::weak_ptr<Workbook> workbook, std::string name, int documentType)
    : workbook_(std::move(workbook)), name_(std::move(name)), documentType_(documentType) {}

Workbook& Worksheet::workbook() const {
  auto wb = workbook_.lock();
  if (!wb) hostFail("the sheet's workbook is gone");
  return *wb;
}
Application& Worksheet::app() const { return workbook().app(); }
CallLog& Worksheet::log() const { return app().log(); }

std::shared_ptr<Range> Worksheet::resolve(const std::string& address) {
  if (auto r = workbook().structuredReference(address)) {
    if (&r->sheet() != this) hostFail("table " + address + " is on another sheet");
    return r;
  }
  return std::make_shared<Range>(shared_from_this(), parseAddress(address));
}

std::shared_ptr<model::Range> Worksheet::range(const std::string& address) { return resolve(address); }
std::shared_ptr<Range> Worksheet::rangeAt(const std::string& address) { return resolve(address); }

std::shared_ptr<model::Range> Worksheet::range(const model::Range& first, const model::Range& last) {
  const Range& a = hostRange(first);
  const Range& b = hostRange(last);
  if (&a.sheet() != this || &b.sheet() != this) hostFail("Range(cell1, cell2) with a cell of another sheet");
  const CellRect& x = a.areas().front();
  const CellRect& y = b.areas().front();
  return std::make_shared<Range>(shared_from_this(),
                                 std::vector<CellRect>{{std::min(x.top, y.top), std::min(x.left, y.left),
                                                        std::max(x.bottom, y.bottom), std::max(x.right, y.right)}});
}

std::shared_ptr<Range> Worksheet::cellAt(int row, int column) {
  checkCell(row, column);
  return std::make_shared<Range>(shared_from_this(), std::vector<CellRect>{{row, column, row, column}});
}

std::shared_ptr<model::Range> Worksheet::cells(int row, int column) { return cellAt(row, column); }

std::shared_ptr<model::Range> Worksheet::columns(const std::string& letters) {
  std::string t;
  for (char ch : letters)
    if (ch != ' ') t += ch;
  if (t.find(':') == std::string::npos) t += ":" + t;
  auto areas = parseAddress(t);
  for (const auto& a : areas)
    if (a.top != 1 || a.bottom != kMaxRows) hostFail("Columns(\"" + letters + "\") names no columns");
  return std::make_shared<Range>(shared_from_this(), std::move(areas));
}

std::shared_ptr<model::Range> Worksheet::rows(const std::string& numbers) {
  std::string t;
  for (char ch : numbers)
    if (ch != ' ') t += ch;
  if (t.find(':') == std::string::npos) t += ":" + t;
  auto areas = parseAddress(t);
  for (const auto& a : areas)
    if (a.left != 1 || a.right != kMaxColumns) hostFail("Rows(\"" + numbers + "\") names no rows");
  return std::make_shared<Range>(shared_from_this(), std::move(areas));
}

void Worksheet::protect(const model::ProtectOptions& o) {
  protected_ = true;
  options_ = o;
  std::string allow;
  auto add = [&](bool on, const char* name) {
    if (!on) return;
    allow += allow.empty() ? "(" : ",";
    allow += name;
  };
  add(o.allowFiltering, "AllowFiltering");
  add(o.allowFormattingColumns, "AllowFormattingColumns");
  add(o.allowFormattingRows, "AllowFormattingRows");
  add(o.allowSorting, "AllowSorting");
  if (!allow.empty()) allow += ")";
  log().add(name_ + ".Protect" + allow);
}

void Worksheet::unprotect() {
  protected_ = false;
  options_ = {};
  log().add(name_ + ".Unprotect");
}

void Worksheet::setVisible(int visible) {
  const int nv = visible == 0 ? model::kSheetHidden : (visible == 2 ? 2 : model::kSheetVisible);
  const std::string line = name_ + ".Visible=" + std::to_string(nv);
  if (nv != model::kSheetVisible && visible_ == model::kSheetVisible) {
    const auto& all = workbook().sheets();
    const auto others = std::count_if(all.begin(), all.end(), [&](const auto& s) {
      return s.get() != this && s->visible() == model::kSheetVisible;
    });
    if (others == 0) {
      log().add(line + " !failed");
      hostFail("the last visible sheet cannot be hidden");
    }
  }
  visible_ = nv;
  log().add(line);
  // Hiding the active sheet activates the next visible one.
  if (nv != model::kSheetVisible && app().active().get() == this) {
    const auto& all = workbook().sheets();
    const auto self = std::find_if(all.begin(), all.end(), [&](const auto& s) { return s.get() == this; });
    const std::size_t start = static_cast<std::size_t>(self - all.begin());
    for (std::size_t k = 1; k <= all.size(); ++k) {
      const auto& s = all[(start + k) % all.size()];
      if (s->visible() == model::kSheetVisible) {
        app().setActive(s);
        app().setActiveChart(nullptr);
        app().clearSeriesSelection();
        break;
      }
    }
  }
}

void Worksheet::select() {
  if (visible_ != model::kSheetVisible) {
    log().add(name_ + ".Select !failed");
    hostFail("sheet " + name_ + " is hidden and cannot be selected");
  }
  app().setActive(shared_from_this());
  app().setActiveChart(nullptr);
  app().clearSeriesSelection();
  log().add(name_ + ".Select");
}

void Worksheet::selectRange(const std::vector<CellRect>& areas) {
  const std::string line = name_ + "!" + formatAreas(areas, false) + ".Select";
  if (app().active().get() != this || visible_ != model::kSheetVisible) {
    log().add(line + " !failed");
    hostFail("a range of sheet " + name_ + " can only be selected while the sheet is active");
  }
  selection_ = areas;
  activeCell_ = {areas.front().top, areas.front().left};
  app().setActiveChart(nullptr);
  app().clearSeriesSelection();
  log().add(line);
}

std::shared_ptr<model::ChartObject> Worksheet::chartObject(int index) {
  if (index < 1 || index > static_cast<int>(charts_.size()))
    hostFail("sheet " + name_ + " has no chart object " + std::to_string(index));
  return charts_[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<model::ChartObject> Worksheet::chartObject(const std::string& name) {
  for (const auto& c : charts_)
    if (c->name() == name) return c;
  hostFail("sheet " + name_ + " has no chart object " + name);
}

ChartObject& Worksheet::chart(int index) {
  chartObject(index);
  return *charts_[static_cast<std::size_t>(index - 1)];
}

ChartObject& Worksheet::chart(const std::string& name) {
  chartObject(name);
  for (const auto& c : charts_)
    if (c->name() == name) return *c;
  hostFail("sheet " + name_ + " has no chart object " + name);
}

std::shared_ptr<model::ListObject> Worksheet::listObject(int index) {
  if (index < 1 || index > static_cast<int>(lists_.size()))
    hostFail("sheet " + name_ + " has no table " + std::to_string(index));
  return lists_[static_cast<std::size_t>(index - 1)];
}

void Worksheet::addHyperlink(const model::Range& anchor, const std::string& address, const std::string& text) {
  const Range& a = hostRange(anchor);
  const std::string line =
      a.logName() + ".Hyperlinks.Add(" + valueText(Value::text(address)) + "," + valueText(Value::text(text)) + ")";
  if (&a.sheet() != this) hostFail("a hyperlink anchor on another sheet");
  requireUnprotected(line);
  const CellRect& r = a.areas().front();
  hyperlinks_[{r.top, r.left}] = Hyperlink{address, text};
  values_.set(r.top, r.left, text.empty() ? Value() : Value::text(text));
  log().add(line);
}

std::shared_ptr<model::Control> Worksheet::oleControl(const std::string& name) {
  auto it = controls_.find(name);
  if (it == controls_.end()) hostFail("sheet " + name_ + " has no control " + name);
  return it->second;
}

ScriptedControl& Worksheet::addControl(const std::string& name) {
  auto c = std::make_shared<ScriptedControl>(name_, name, ControlKind::CommandButton, &log());
  c->beforeModify = [this, name](const std::string& member) { requireUnprotected(name_ + "." + name + "." + member); };
  controls_[name] = c;
  return *c;
}

ScriptedControl& Worksheet::control(const std::string& name) {
  oleControl(name);
  return *controls_.at(name);
}

Value Worksheet::cell(const std::string& a1) const {
  const auto areas = parseAddress(a1);
  return values_.get(areas.front().top, areas.front().left);
}

void Worksheet::put(int row, int column, const Value& v) {
  checkCell(row, column);
  values_.set(row, column, storedValue(v));
  workbook().formulas().valuesWritten(*this, {CellRect{row, column, row, column}});
}

void Worksheet::storeCalculated(int row, int column, const Value& v) {
  if (v.isEmpty())
    values_.clear(CellRect{row, column, row, column});
  else
    values_.set(row, column, v);
}

void Worksheet::put(const std::string& address, const Value& v) {
  const auto areas = parseAddress(address);
  for (const auto& a : areas) {
    if (v.isArray()) {
      const Array2D& arr = *v.rawArray();
      for (int i = 0; i < std::min(a.rows(), arr.rows()); ++i)
        for (int j = 0; j < std::min(a.columns(), arr.columns()); ++j)
          values_.set(a.top + i, a.left + j, storedValue(arr.at(arr.lower1() + i, arr.lower2() + j)));
    } else {
      const Value s = storedValue(v);
      if (s.isEmpty()) values_.clear(a);
      else forEachCell(a, [&](int r, int c) { values_.set(r, c, s); });
    }
  }
  workbook().formulas().valuesWritten(*this, areas);
}

void Worksheet::setUnlocked(const std::string& address, bool unlocked) {
  for (const auto& a : parseAddress(address)) formats_.set(a, "Locked", Value::boolean(!unlocked));
}

bool Worksheet::isLocked(int row, int column) const {
  const Value v = formats_.get(row, column, "Locked");
  return v.isEmpty() || v.rawBool();
}

double Worksheet::columnWidthOf(int column) const {
  auto it = columnWidths_.find(column);
  return it == columnWidths_.end() ? kDefaultColumnWidth : it->second;
}

double Worksheet::rowHeightOf(int row) const {
  auto it = rowHeights_.find(row);
  return it == rowHeights_.end() ? kDefaultRowHeight : it->second;
}

const ValidationState* Worksheet::validationAt(int row, int column) const {
  auto it = validations_.find({row, column});
  return it == validations_.end() || !it->second.present ? nullptr : &it->second;
}

const Hyperlink* Worksheet::hyperlinkAt(int row, int column) const {
  auto it = hyperlinks_.find({row, column});
  return it == hyperlinks_.end() ? nullptr : &it->second;
}

std::shared_ptr<ChartObject> Worksheet::addChartObject(const std::string& name, int seriesCount) {
  auto c = std::make_shared<ChartObject>(weak_from_this(), name, seriesCount);
  charts_.push_back(c);
  return c;
}

std::shared_ptr<ListObject> Worksheet::addListObject(const std::string& name, int headerRow, int left, int right,
                                                     int dataRows) {
  auto l = std::make_shared<ListObject>(weak_from_this(), name, headerRow, left, right, dataRows);
  lists_.push_back(l);
  return l;
}

std::shared_ptr<ListObject> Worksheet::findListObject(const std::string& name) const {
  for (const auto& l : lists_)
    if (l->name() == name) return l;
  return nullptr;
}

void Worksheet::requireUnprotected(const std::string& what) {
  if (!protected_) return;
  log().add(what + " !failed");
  hostFail("sheet " + name_ + " is protected: " + what);
}

void Worksheet::requireWritable(const std::vector<CellRect>& areas, const std::string& what) {
  if (!protected_) return;
  bool locked = false;
  for (const auto& a : areas) {
    if (!formats_.anyLayerWith(a, "Locked", Value::boolean(false))) {
      locked = true;  // no unlocked cell anywhere in the area
    } else {
      for (int r = a.top; r <= a.bottom && !locked; ++r)
        for (int c = a.left; c <= a.right && !locked; ++c) locked = isLocked(r, c);
    }
    if (locked) break;
  }
  if (!locked) return;
  log().add(what + " !failed");
  hostFail("sheet " + name_ + " is protected and " + what + " touches a locked cell");
}

void Worksheet::writeValue(const Range& target, const Value& v) {
  const std::string line = target.logName() + ".Value=" + valueText(v);
  // Check everything before the first cell changes: a refused write writes nothing.
  std::vector<Value> converted;
  const Array2D* arr = v.isArray() ? v.rawArray().get() : nullptr;
  if (arr) {
    for (int i = arr->lower1(); i <= arr->upper1(); ++i)
      for (int j = arr->lower2(); j <= arr->upper2(); ++j) converted.push_back(storedValue(arr->at(i, j)));
  } else {
    converted.push_back(storedValue(v));
  }
  requireWritable(target.areas(), line);

  for (const auto& a : target.areas()) {
    if (!arr) {
      const Value& s = converted.front();
      if (s.isEmpty()) values_.clear(a);
      else forEachCell(a, [&](int r, int c) { values_.set(r, c, s); });
    } else {
      // A one-row (one-column) array repeats down (across) a larger range;
      // cells beyond a larger array get #N/A, as the host gives them.
      const int rows = arr->rows(), cols = arr->columns();
      forEachCell(a, [&](int r, int c) {
        int i = r - a.top, j = c - a.left;
        if (rows == 1) i = 0;
        if (cols == 1) j = 0;
        if (i >= rows || j >= cols) values_.set(r, c, Value::error(2042));
        else values_.set(r, c, converted[static_cast<std::size_t>(i * cols + j)]);
      });
    }
    // A merged area shows (and keeps) only its top-left cell.
    for (const auto& m : merges_)
      if (m.intersects(a)) {
        const Value keep = values_.get(m.top, m.left);
        values_.clear(m);
        values_.set(m.top, m.left, keep);
      }
    for (const auto& l : lists_) l->takeInRows(a);
  }
  workbook().formulas().valuesWritten(*this, target.areas());
  log().add(line);
  fireChange(target);
}

void Worksheet::clearContents(const Range& target) {
  const std::string line = target.logName() + ".ClearContents";
  requireWritable(target.areas(), line);
  for (const auto& a : target.areas()) values_.clear(a);
  workbook().formulas().valuesWritten(*this, target.areas());
  log().add(line);
  fireChange(target);
}

void Worksheet::fireChange(const Range& target) {
  if (!changeHandler_ || !app().enableEvents()) return;
  auto handler = changeHandler_;  // the handler may replace itself
  handler(std::const_pointer_cast<Range>(target.shared_from_this()));
}

void Worksheet::clearFormats(const std::vector<CellRect>& areas) {
  const std::string line = name_ + "!" + formatAreas(areas, false) + ".ClearFormats";
  requireUnprotected(line);
  for (const auto& a : areas) {
    formats_.reset(a);
    std::erase_if(merges_, [&](const CellRect& m) { return m.intersects(a); });
  }
  log().add(line);
}

void Worksheet::setFormat(const std::vector<CellRect>& areas, const std::string& property, const Value& v) {
  for (const auto& a : areas) formats_.set(a, property, v);
}

void Worksheet::setColumnWidth(const std::vector<CellRect>& areas, double width) {
  const std::string line = name_ + "!" + formatAreas(areas, false) + ".ColumnWidth=" + numText(width);
  if (!options_.allowFormattingColumns) requireUnprotected(line);
  if (!(width >= 0 && width <= 255)) hostFail("column width out of range: " + numText(width));
  for (const auto& a : areas)
    for (int c = a.left; c <= a.right; ++c) columnWidths_[c] = width;
  log().add(line);
}

void Worksheet::setRowHeight(const std::vector<CellRect>& areas, double height) {
  const std::string line = name_ + "!" + formatAreas(areas, false) + ".RowHeight=" + numText(height);
  if (!options_.allowFormattingRows) requireUnprotected(line);
  if (!(height >= 0 && height <= 409)) hostFail("row height out of range: " + numText(height));
  for (const auto& a : areas)
    for (int r = a.top; r <= a.bottom; ++r) rowHeights_[r] = height;
  log().add(line);
}

void Worksheet::merge(const std::vector<CellRect>& areas) {
  for (const auto& a : areas) {
    std::erase_if(merges_, [&](const CellRect& m) { return m.intersects(a); });
    merges_.push_back(a);
    const Value keep = values_.get(a.top, a.left);
    values_.clear(a);
    values_.set(a.top, a.left, keep);
  }
}

void Worksheet::sortRows(const CellRect& data, int keyColumn, bool descending) {
  struct Row {
    std::vector<Value> cells;
    const Value& key(int offset) const { return cells[static_cast<std::size_t>(offset)]; }
  };
  std::vector<Row> rows;
  for (int r = data.top; r <= data.bottom; ++r) {
    Row row;
    for (int c = data.left; c <= data.right; ++c) row.cells.push_back(values_.get(r, c));
    rows.push_back(std::move(row));
  }
  const int k = keyColumn - data.left;
  // The host's order: numbers (dates are numbers), then texts (case
  // ignored), then logicals, then errors; empty keys last in either order.
  auto rank = [](const Value& v) {
    if (v.isNumeric()) return 0;
    if (v.isText()) return 1;
    if (v.type() == ValueType::Boolean) return 2;
    return 3;
  };
  auto lower = [](std::string s) {
    for (char& ch : s)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
  };
  auto less = [&](const Value& a, const Value& b) {
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    switch (rank(a)) {
      case 0:
        return a.rawDouble() < b.rawDouble();
      case 1:
        return lower(a.rawText()) < lower(b.rawText());
      default:
        return a.rawInt() < b.rawInt();
    }
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& x, const Row& y) {
    const Value& a = x.key(k);
    const Value& b = y.key(k);
    if (a.isEmpty() || b.isEmpty()) return !a.isEmpty() && b.isEmpty();
    return descending ? less(b, a) : less(a, b);
  });
  values_.clear(data);
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = 0; j < rows[i].cells.size(); ++j)
      values_.set(data.top + static_cast<int>(i), data.left + static_cast<int>(j), rows[i].cells[j]);
}

// ---- Window -------------------------------------------------------------------

void Window::zoomToSelection() {
  auto s = app_.active();
  zoomedTo_ = s->name() + "!" + formatAreas(s->selection(), false);
  app_.log().add("ActiveWindow.Zoom=True(" + zoomedTo_ + ")");
}

void Window::setScrollRow(int row) {
  checkCell(row, 1);
  scrollRow_ = row;
  app_.log().add("ActiveWindow.ScrollRow=" + std::to_string(row));
}

void Window::setScrollColumn(int column) {
  checkCell(1, column);
  scrollColumn_ = column;
  app_.log().add("ActiveWindow.ScrollColumn=" + std::to_string(column));
}

void Window::smallScroll(int down, int up, int toRight, int toLeft) {
  scrollRow_ = std::clamp(scrollRow_ + down - up, 1, kMaxRows);
  scrollColumn_ = std::clamp(scrollColumn_ + toRight - toLeft, 1, kMaxColumns);
  app_.log().add("ActiveWindow.SmallScroll(" + std::to_string(down) + "," + std::to_string(up) + "," +
                 std::to_string(toRight) + "," + std::to_string(toLeft) + ")");
}

// ---- WorksheetFunctions ---------------------------------------------------------

namespace {

template <class Fn>
void forEachValue(const model::Range& range, Fn&& fn) {
  const Range& r = hostRange(range);
  for (const auto& a : r.areas()) r.sheet().values().forEach(a, [&](int, int, const Value& v) { fn(v); });
}

double to15Digits(double x) {
  if (x == 0 || !std::isfinite(x)) return x;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", x);
  return std::strtod(buf, nullptr);
}

double roundDigits(double x, int digits, bool awayFromZero) {
  if (digits > 15 || digits < -15) hostFail("RoundUp/RoundDown digits out of range");
  const double p = std::pow(10.0, std::abs(digits));
  const double v = to15Digits(x);
  double s = to15Digits(digits >= 0 ? v * p : v / p);
  s = awayFromZero ? (s < 0 ? -std::ceil(-s) : std::ceil(s)) : std::trunc(s);
  const double r = digits >= 0 ? s / p : s * p;
  return r == 0 ? 0.0 : r;
}

double extreme(const model::Range& range, bool wantMax) {
  bool any = false;
  double best = 0;
  forEachValue(range, [&](const Value& v) {
    if (v.isError()) hostFail("an error value in the range");
    if (!v.isNumeric()) return;
    const double x = v.rawDouble();
    if (!any || (wantMax ? x > best : x < best)) best = x;
    any = true;
  });
  return best;
}

}  // namespace

double WorksheetFunctions::count(const model::Range& range) {
  double n = 0;
  forEachValue(range, [&](const Value& v) { n += v.isNumeric() ? 1 : 0; });
  return n;
}

double WorksheetFunctions::countA(const model::Range& range) {
  double n = 0;
  forEachValue(range, [&](const Value&) { n += 1; });
  return n;
}

double WorksheetFunctions::min(const model::Range& range) { return extreme(range, false); }
double WorksheetFunctions::max(const model::Range& range) { return extreme(range, true); }
double WorksheetFunctions::roundUp(double x, int digits) { return roundDigits(x, digits, true); }
double WorksheetFunctions::roundDown(double x, int digits) { return roundDigits(x, digits, false); }

Value WorksheetFunctions::transpose(const Value& v) {
  if (v.isObject()) {
    auto r = std::dynamic_pointer_cast<model::Range>(v.rawObject());
    if (!r) hostFail("Transpose of an object that is no range");
    return transpose(r->value());
  }
  if (!v.isArray()) return v;
  const Array2D& a = *v.rawArray();
  Array2D out(1, a.columns(), 1, a.rows());
  for (int i = a.lower1(); i <= a.upper1(); ++i)
    for (int j = a.lower2(); j <= a.upper2(); ++j) out.at(j - a.lower2() + 1, i - a.lower1() + 1) = a.at(i, j);
  return Value(out);
}

// ---- Application ----------------------------------------------------------------

Workbook& Application::book() const {
  auto wb = workbook_.lock();
  if (!wb) hostFail("the application has no workbook");
  return *wb;
}

std::shared_ptr<Worksheet> Application::active() const {
  auto s = active_.lock();
  if (!s) hostFail("no active sheet");
  return s;
}

std::shared_ptr<model::Workbook> Application::workbook() { return book().shared_from_this(); }
std::shared_ptr<model::Worksheet> Application::activeSheet() { return active(); }
std::shared_ptr<model::Worksheet> Application::sheet(const std::string& name) { return book().sheet(name); }

std::shared_ptr<model::Range> Application::range(const std::string& address) {
  if (auto r = book().structuredReference(address)) return r;
  return active()->rangeAt(address);
}

std::shared_ptr<model::Range> Application::activeCell() {
  auto s = active();
  return s->cellAt(s->activeCellPosition().first, s->activeCellPosition().second);
}

std::shared_ptr<model::Chart> Application::activeChart() {
  if (!activeChart_) hostFail("no active chart");
  return activeChart_;
}

std::shared_ptr<model::Series> Application::selectedSeries() { return selectedSeries_; }

std::shared_ptr<model::Range> Application::selectedRange() {
  if (selectedSeries_) return nullptr;
  auto s = active();
  return std::make_shared<Range>(s, s->selection());
}

void Application::setEnableEvents(bool on) {
  events_ = on;
  log_.add(std::string("Application.EnableEvents=") + boolText(on));
}

void Application::setScreenUpdating(bool on) {
  screenUpdating_ = on;
  log_.add(std::string("Application.ScreenUpdating=") + boolText(on));
}

void Application::setCalculation(int mode) {
  if (mode != model::kCalculationManual && mode != model::kCalculationAutomatic && mode != 2)
    hostFail("bad calculation mode " + std::to_string(mode));
  calculation_ = mode;
  log_.add("Application.Calculation=" + std::to_string(mode));
  // Back to automatic, the host brings every formula up to date.
  if (mode != model::kCalculationManual) book().formulas().calculate();
}

void Application::calculate() {
  ++calculateCount_;
  log_.add("Application.Calculate");
  book().formulas().calculate();
}

std::shared_ptr<model::Range> Application::intersect(const model::Range& a, const model::Range& b) {
  const Range& x = hostRange(a);
  const Range& y = hostRange(b);
  if (&x.sheet() != &y.sheet()) hostFail("Intersect of ranges on different sheets");
  std::vector<CellRect> out;
  for (const auto& p : x.areas())
    for (const auto& q : y.areas())
      if (auto r = p.intersection(q)) out.push_back(*r);
  if (out.empty()) return nullptr;
  return std::make_shared<Range>(x.sharedSheet(), std::move(out));
}

std::shared_ptr<model::FileDialog> Application::fileDialog(int type) {
  if (type < 1 || type > 4) hostFail("bad file dialog type " + std::to_string(type));
  return std::make_shared<FileDialog>(type, user_, log_);
}

int Application::msgBox(const std::string& prompt, int buttons, const std::optional<std::string>& title) {
  const int answer = user_.messageBox(prompt, buttons, title);
  log_.add("MsgBox(" + valueText(Value::text(prompt)) + "," + std::to_string(buttons) +
           (title ? "," + valueText(Value::text(*title)) : std::string()) + ")=" + std::to_string(answer));
  return answer;
}

// ---- Workbook -------------------------------------------------------------------

std::shared_ptr<Workbook> Workbook::create(std::string name, std::string path) {
  std::shared_ptr<Workbook> wb(new Workbook(std::move(name), std::move(path)));
  wb->app_ = std::make_shared<Application>(wb);
  return wb;
}

std::vector<std::shared_ptr<model::Worksheet>> Workbook::worksheets() {
  return {sheets_.begin(), sheets_.end()};
}

std::shared_ptr<Worksheet> Workbook::addSheet(const std::string& name, int documentType) {
  if (findSheet(name)) hostFail("a sheet named " + name + " exists already");
  auto s = std::make_shared<Worksheet>(weak_from_this(), name, documentType);
  sheets_.push_back(s);
  if (sheets_.size() == 1) app_->setActive(s);
  return s;
}

std::shared_ptr<Worksheet> Workbook::findSheet(const std::string& name) const {
  for (const auto& s : sheets_)
    if (s->name() == name) return s;
  return nullptr;
}

std::shared_ptr<Worksheet> Workbook::sheet(const std::string& name) const {
  auto s = findSheet(name);
  if (!s) hostFail("no sheet named " + name);
  return s;
}

std::shared_ptr<Range> Workbook::structuredReference(const std::string& text) const {
  std::string t;
  for (char ch : text)
    if (ch != ' ') t += ch;
  std::string table = t, column;
  const std::size_t open = t.find('[');
  if (open != std::string::npos) {
    if (t.back() != ']') return nullptr;
    table = t.substr(0, open);
    column = t.substr(open + 1, t.size() - open - 2);
  }
  for (const auto& s : sheets_)
    if (auto l = s->findListObject(table)) {
      const CellRect r = column.empty() ? l->dataRect() : l->columnRect(column);
      return std::make_shared<Range>(s, std::vector<CellRect>{r});
    }
  return nullptr;
}

}  // namespace vel::hostsim
