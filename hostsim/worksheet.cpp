#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "host/runtime/convert.h"
#include "hostsim/charts.h"
#include "hostsim/forms.h"
#include "hostsim/workbook.h"
#include "hostsim/workbook_internal.h"

namespace vel::hostsim {

namespace {

std::string numText(double x) { return numberText(x); }

// Reads the unsigned decimal at `i` into `n` (at most `maxDigits` digits);
// false when there is none.
bool readField(const std::string& t, std::size_t& i, int& n, int maxDigits) {
  int digits = 0;
  n = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9' && digits < maxDigits)
    n = n * 10 + (t[i++] - '0'), ++digits;
  return digits > 0 && (i == t.size() || t[i] < '0' || t[i] > '9');
}

// A typed time "h:mm" or "h:mm:ss" from `i` to the end, as a day fraction.
std::optional<double> typedTime(const std::string& t, std::size_t i) {
  int h = 0, mi = 0, sec = 0;
  if (!readField(t, i, h, 2) || i >= t.size() || t[i++] != ':' || !readField(t, i, mi, 2))
    return std::nullopt;
  if (i < t.size() && (t[i++] != ':' || !readField(t, i, sec, 2))) return std::nullopt;
  if (i != t.size() || h > 23 || mi > 59 || sec > 59) return std::nullopt;
  return dateSerial(1899, 12, 30, h, mi, sec);
}

// The date (and time) a typed text stands for, as the host reads it:
// "y/m/d" or "y-m-d" with a four-digit year, "m/d" or "m-d" of the current
// year, either followed by a blank and a time, or a time alone. A day its
// month does not have is no date.
std::optional<double> typedDate(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  const std::string t = text.substr(b, e - b);
  if (t.find_first_of("/-") == std::string::npos) return typedTime(t, 0);
  std::size_t i = 0;
  int f[3] = {0, 0, 0};
  int count = 0;
  char separator = 0;
  while (count < 3 && readField(t, i, f[count], 4)) {
    ++count;
    if (i == t.size() || t[i] == ' ') break;
    if ((t[i] != '/' && t[i] != '-') || (separator && t[i] != separator)) return std::nullopt;
    separator = t[i++];
  }
  if (count < 2 || (i < t.size() && t[i] != ' ')) return std::nullopt;
  int y = civilDateOf(nowSerial()).year, mo = f[0], d = f[1];
  if (count == 3) {
    if (f[0] < 1000) return std::nullopt;
    y = f[0], mo = f[1], d = f[2];
  }
  if (mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
  const double day = dateSerial(y, mo, d);
  if (civilDateOf(day).day != d) return std::nullopt;
  if (i == t.size()) return day;
  const auto time = typedTime(t, i + 1);
  if (!time) return std::nullopt;
  return day + *time;
}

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
      const std::string& t = v.rawText();
      if (t.empty()) return Value();
      if (t[0] == '\'') return Value::text(t.substr(1));  // kept as the text after the apostrophe
      if (auto n = parseNumber(t)) return Value::number(*n);
      if (auto d = typedDate(t)) return Value::date(*d);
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

}  // namespace

// A sheet must be owned by a shared_ptr, because the methods that build ranges or activate the
// sheet call shared_from_this. The workbook link is weak, so a sheet does not keep its workbook
// alive.
Worksheet::Worksheet(std::weak_ptr<Workbook> workbook, std::string name, int documentType)
    : workbook_(std::move(workbook)), name_(std::move(name)), documentType_(documentType) {}

// Locks the weak link on each call, so app() and log() also fail once the workbook is gone. The
// returned reference does not prolong the workbook's life.
Workbook& Worksheet::workbook() const {
  auto wb = workbook_.lock();
  if (!wb) hostFail("the sheet's workbook is gone");
  return *wb;
}
Application& Worksheet::app() const { return workbook().app(); }
CallLog& Worksheet::log() const { return app().log(); }

std::shared_ptr<Range> Worksheet::resolve(const std::string& address) {
  // Table references are tried first; only text that is not one goes to parseAddress. A table
  // reference must lie on this sheet, while a plain address is taken as this sheet's own.
  if (auto r = workbook().structuredReference(address)) {
    if (&r->sheet() != this) hostFail("table " + address + " is on another sheet");
    return r;
  }
  return std::make_shared<Range>(shared_from_this(), parseAddress(address));
}

std::shared_ptr<model::Range> Worksheet::range(const std::string& address) {
  VEL_HOST_CALL("Worksheet.Range");
  return resolve(address);
}
std::shared_ptr<Range> Worksheet::rangeAt(const std::string& address) { return resolve(address); }

std::shared_ptr<model::Range> Worksheet::range(const model::Range& first, const model::Range& last) {
  VEL_HOST_CALL("Worksheet.Range(cell, cell)");
  const Range& a = hostRange(first);
  const Range& b = hostRange(last);
  if (&a.sheet() != this || &b.sheet() != this) hostFail("Range(cell1, cell2) with a cell of another sheet");
  // Only the first area of each argument counts. The corners may come in any order: C5 and A2 give
  // rows min(5,2) to max(5,2) and columns min(3,1) to max(3,1), which is A2:C5.
  const CellRect& x = a.areas().front();
  const CellRect& y = b.areas().front();
  return std::make_shared<Range>(
      shared_from_this(), std::vector<CellRect>{{std::min(x.top, y.top), std::min(x.left, y.left),
                                                 std::max(x.bottom, y.bottom), std::max(x.right, y.right)}});
}

std::shared_ptr<Range> Worksheet::cellAt(int row, int column) {
  checkCell(row, column);
  return std::make_shared<Range>(shared_from_this(), std::vector<CellRect>{{row, column, row, column}});
}

std::shared_ptr<model::Range> Worksheet::cells(int row, int column) {
  VEL_HOST_CALL("Worksheet.Cells");
  return cellAt(row, column);
}

std::shared_ptr<model::Range> Worksheet::columns(const std::string& letters) {
  VEL_HOST_CALL("Worksheet.Columns");
  std::string t;
  for (char ch : letters)
    if (ch != ' ') t += ch;
  // A single column is doubled into a span, so "C" becomes "C:C"; "A:C" already has its colon and
  // stays.
  if (t.find(':') == std::string::npos) t += ":" + t;
  auto areas = parseAddress(t);
  // Whole columns run from row 1 to kMaxRows. A cell address such as "B2" parses but fails here,
  // since its top is 2.
  for (const auto& a : areas)
    if (a.top != 1 || a.bottom != kMaxRows) hostFail("Columns(\"" + letters + "\") names no columns");
  return std::make_shared<Range>(shared_from_this(), std::move(areas));
}

std::shared_ptr<model::Range> Worksheet::rows(const std::string& numbers) {
  VEL_HOST_CALL("Worksheet.Rows");
  std::string t;
  for (char ch : numbers)
    if (ch != ' ') t += ch;
  if (t.find(':') == std::string::npos) t += ":" + t;
  auto areas = parseAddress(t);
  // The mirror of the test in columns: whole rows must span column 1 to kMaxColumns.
  for (const auto& a : areas)
    if (a.left != 1 || a.right != kMaxColumns) hostFail("Rows(\"" + numbers + "\") names no rows");
  return std::make_shared<Range>(shared_from_this(), std::move(areas));
}

std::shared_ptr<model::Range> Worksheet::usedRange() {
  VEL_HOST_CALL("Worksheet.UsedRange");
  return std::make_shared<Range>(shared_from_this(),
                                 std::vector<CellRect>{values_.bounds().value_or(CellRect{})});
}

void Worksheet::doProtect(const model::ProtectOptions& o) {
  VEL_HOST_CALL("Worksheet.Protect");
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

void Worksheet::doUnprotect() {
  VEL_HOST_CALL("Worksheet.Unprotect");
  protected_ = false;
  options_ = {};
  log().add(name_ + ".Unprotect");
}

void Worksheet::setVisible(int visible) {
  VEL_HOST_CALL("Worksheet.Visible put");
  // 0 hides, 2 is kept as 2, and any other number counts as visible.
  const int nv = visible == 0 ? model::kSheetHidden : (visible == 2 ? 2 : model::kSheetVisible);
  const std::string line = name_ + ".Visible=" + std::to_string(nv);
  // The check matters only when a visible sheet is about to be hidden; changing between the two
  // hidden states cannot reduce the number of visible sheets.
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
  // Must be set before the search below, which would otherwise find this sheet still visible when
  // it wraps around.
  visible_ = nv;
  log().add(line);
  // Hiding the active sheet activates the next visible one.
  if (nv != model::kSheetVisible && app().active().get() == this) {
    const auto& all = workbook().sheets();
    const auto self = std::find_if(all.begin(), all.end(), [&](const auto& s) { return s.get() == this; });
    const std::size_t start = static_cast<std::size_t>(self - all.begin());
    // Walks from the next sheet and wraps at the end. With three sheets and the last one hidden,
    // start is 2 and the first candidate is (2 + 1) % 3 = 0. The last step returns to this sheet,
    // which is hidden by now and is passed over.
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
  VEL_HOST_CALL("Worksheet.Select");
  if (visible_ != model::kSheetVisible) {
    log().add(name_ + ".Select !failed");
    hostFail("sheet " + name_ + " is hidden and cannot be selected");
  }
  app().setActive(shared_from_this());
  // Selecting a sheet drops any chart and series selection, just as selecting a range does.
  app().setActiveChart(nullptr);
  app().clearSeriesSelection();
  log().add(name_ + ".Select");
}

void Worksheet::selectRange(const std::vector<CellRect>& areas) {
  const std::string line = name_ + "!" + formatAreas(areas, false) + ".Select";
  // Selecting a range does not activate its sheet; the caller must do that first. On refusal the
  // old selection and active cell stay as they were.
  if (app().active().get() != this || visible_ != model::kSheetVisible) {
    log().add(line + " !failed");
    hostFail("a range of sheet " + name_ + " can only be selected while the sheet is active");
  }
  selection_ = areas;
  // The active cell is the top-left cell of the first area, so areas must not be empty. B2:C3 with
  // E5 gives row 2, column 2.
  activeCell_ = {areas.front().top, areas.front().left};
  app().setActiveChart(nullptr);
  app().clearSeriesSelection();
  log().add(line);
}

std::shared_ptr<model::ChartObject> Worksheet::chartObject(int index) {
  VEL_HOST_CALL("Worksheet.ChartObjects");
  if (index < 1 || index > static_cast<int>(charts_.size()))
    hostFail("sheet " + name_ + " has no chart object " + std::to_string(index));
  return lookedUp(charts_[static_cast<std::size_t>(index - 1)]);
}

std::shared_ptr<model::ChartObject> Worksheet::chartObject(const std::string& name) {
  VEL_HOST_CALL("Worksheet.ChartObjects");
  for (const auto& c : charts_)
    if (c->name() == name) return lookedUp(c);
  hostFail("sheet " + name_ + " has no chart object " + name);
}

ChartObject& Worksheet::chart(int index) {
  // Called for its bounds check, which fails before the vector is indexed below. The result is
  // dropped because it has the model's type, while callers here need the concrete ChartObject.
  chartObject(index);
  return *charts_[static_cast<std::size_t>(index - 1)];
}

ChartObject& Worksheet::chart(const std::string& name) {
  chartObject(name);
  for (const auto& c : charts_)
    if (c->name() == name) return *c;
  // Not reached in practice, because chartObject has already failed for an unknown name; it closes
  // the path that would return nothing.
  hostFail("sheet " + name_ + " has no chart object " + name);
}

std::shared_ptr<model::ListObject> Worksheet::listObject(int index) {
  VEL_HOST_CALL("Worksheet.ListObjects");
  if (index < 1 || index > static_cast<int>(lists_.size()))
    hostFail("sheet " + name_ + " has no table " + std::to_string(index));
  return lookedUp(lists_[static_cast<std::size_t>(index - 1)]);
}

void Worksheet::addHyperlink(const model::Range& anchor, const std::string& address,
                             const std::string& text) {
  VEL_HOST_CALL("Worksheet.Hyperlinks.Add");
  const Range& a = hostRange(anchor);
  const std::string line = a.logName() + ".Hyperlinks.Add(" + valueText(Value::text(address)) + "," +
                           valueText(Value::text(text)) + ")";
  if (&a.sheet() != this) hostFail("a hyperlink anchor on another sheet");
  // Both checks come before the first change, so a refused hyperlink leaves the cell and the link
  // table alone.
  requireUnprotected(line);
  const CellRect& r = a.areas().front();
  hyperlinks_[{r.top, r.left}] = Hyperlink{address, text};
  // The text goes in as it is, without storedValue, so "12" stays text here. The link and its text
  // go to the first cell of the anchor only.
  values_.set(r.top, r.left, text.empty() ? Value() : Value::text(text));
  log().add(line);
}

std::shared_ptr<model::Control> Worksheet::oleControl(const std::string& name) {
  VEL_HOST_CALL("Worksheet.OLEObjects");
  auto it = controls_.find(name);
  if (it == controls_.end()) hostFail("sheet " + name_ + " has no control " + name);
  return lookedUp(it->second);
}

ScriptedControl& Worksheet::addControl(const std::string& name) {
  auto c = std::make_shared<ScriptedControl>(name_, name, ControlKind::CommandButton, &log());
  c->onSheet = true;
  c->beforeModify = [this, name](const std::string& member) {
    requireUnprotected(name_ + "." + name + "." + member);
  };
  controls_[name] = c;
  return *c;
}

ScriptedControl& Worksheet::control(const std::string& name) {
  // Fails with a host error for an unknown name, so that at() below finds its entry.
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

// Stores the value without the typed-input conversion, so a text result "12" stays text. Unlike
// put, it does not report the cell to the formulas.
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
      // An array fills only the overlap of its size and the area: a 2 by 2 array put to A1:C3 sets
      // A1:B2 and leaves the other cells as they were. The lower bounds are added because an array
      // need not start at 0.
      for (int i = 0; i < std::min(a.rows(), arr.rows()); ++i)
        for (int j = 0; j < std::min(a.columns(), arr.columns()); ++j)
          values_.set(a.top + i, a.left + j, storedValue(arr.at(arr.lower1() + i, arr.lower2() + j)));
    } else {
      const Value s = storedValue(v);
      // An empty value clears the area in one call instead of visiting each cell, which matters
      // for whole columns.
      if (s.isEmpty())
        values_.clear(a);
      else
        forEachCell(a, [&](int r, int c) { values_.set(r, c, s); });
    }
  }
  workbook().formulas().valuesWritten(*this, areas);
}

void Worksheet::setUnlocked(const std::string& address, bool unlocked) {
  for (const auto& a : parseAddress(address)) formats_.set(a, "Locked", Value::boolean(!unlocked));
}

bool Worksheet::isLocked(int row, int column) const {
  const Value v = formats_.get(row, column, "Locked");
  // A cell without a "Locked" format counts as locked, so a newly protected sheet refuses writes
  // except where setUnlocked stored False.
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
  // An entry whose present flag is off counts as no validation, the same as a missing entry.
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

std::shared_ptr<ListObject> Worksheet::addListObject(const std::string& name, int headerRow, int left,
                                                     int right, int dataRows) {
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

// Passes when the sheet is unprotected or each cell of each area is unlocked; a single locked cell
// refuses the whole write. The what text serves both as log line and as error message.
void Worksheet::requireWritable(const std::vector<CellRect>& areas, const std::string& what) {
  if (!protected_) return;
  bool locked = false;
  for (const auto& a : areas) {
    // A shortcut for large areas: without any unlocked layer the answer is known, and a whole
    // column need not be read cell by cell.
    if (!formats_.anyLayerWith(a, "Locked", Value::boolean(false))) {
      locked = true;  // no unlocked cell anywhere in the area
    } else {
      // An unlocked layer may cover just part of the area, so each cell is asked until the first
      // locked one.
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
    // Elements are flattened row by row from the array's own lower bounds, which the index i *
    // cols + j below relies on: in a 2 by 3 array, the element at row offset 1, column offset 2 is
    // number 5.
    for (int i = arr->lower1(); i <= arr->upper1(); ++i)
      for (int j = arr->lower2(); j <= arr->upper2(); ++j) converted.push_back(storedValue(arr->at(i, j)));
  } else {
    converted.push_back(storedValue(v));
  }
  requireWritable(target.areas(), line);

  for (const auto& a : target.areas()) {
    if (!arr) {
      const Value& s = converted.front();
      if (s.isEmpty())
        values_.clear(a);
      else
        forEachCell(a, [&](int r, int c) { values_.set(r, c, s); });
    } else {
      // A one-row (one-column) array repeats down (across) a larger range;
      // cells beyond a larger array get #N/A, as the host gives them.
      const int rows = arr->rows(), cols = arr->columns();
      forEachCell(a, [&](int r, int c) {
        // Offsets are relative to the current area, so each area of a multiple range gets the
        // array from its start. A 1 by 3 array over A1:D2 repeats in row 2 and leaves #N/A in
        // column D.
        int i = r - a.top, j = c - a.left;
        if (rows == 1) i = 0;
        if (cols == 1) j = 0;
        if (i >= rows || j >= cols)
          values_.set(r, c, Value::error(2042));
        else
          values_.set(r, c, converted[static_cast<std::size_t>(i * cols + j)]);
      });
    }
    // A merged area shows (and keeps) only its top-left cell.
    for (const auto& m : merges_)
      if (m.intersects(a)) {
        // The value is read after the write. Writing A1 inside a merged A1:B2 therefore keeps the
        // new value, while writing only B2 is dropped and A1 keeps what it had.
        const Value keep = values_.get(m.top, m.left);
        values_.clear(m);
        values_.set(m.top, m.left, keep);
      }
    for (const auto& l : lists_) l->takeInRows(a);
  }
  // Formulas are told before the handler runs, and the line is logged first so that anything the
  // handler logs comes after the write that caused it.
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
  // The host's Target is a range of its own, not the one written through.
  handler(lookedUp(std::const_pointer_cast<Range>(target.shared_from_this())));
}

void Worksheet::clearFormats(const std::vector<CellRect>& areas) {
  const std::string line = name_ + "!" + formatAreas(areas, false) + ".ClearFormats";
  requireUnprotected(line);
  for (const auto& a : areas) {
    formats_.reset(a);
    // A merge goes as a whole even if the cleared area touches only one of its cells.
    std::erase_if(merges_, [&](const CellRect& m) { return m.intersects(a); });
  }
  log().add(line);
}

void Worksheet::setFormat(const std::vector<CellRect>& areas, const std::string& property, const Value& v) {
  for (const auto& a : areas) formats_.set(a, property, v);
}

void Worksheet::setColumnWidth(const std::vector<CellRect>& areas, double width) {
  const std::string line = name_ + "!" + formatAreas(areas, false) + ".ColumnWidth=" + numText(width);
  // The permission flag skips the protection check; without it, an unprotected sheet still passes.
  if (!options_.allowFormattingColumns) requireUnprotected(line);
  // Written as a negated range test so that NaN is refused too; 0 and 255 are both allowed.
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
    // Older merges that overlap are removed first, so the list never holds two areas that share a
    // cell through this method, unless one call passes overlapping areas, where the later wins.
    std::erase_if(merges_, [&](const CellRect& m) { return m.intersects(a); });
    merges_.push_back(a);
    // The value must be saved before the clear, which wipes the whole area including its top-left
    // cell.
    const Value keep = values_.get(a.top, a.left);
    values_.clear(a);
    values_.set(a.top, a.left, keep);
  }
}

// Sorts copies of the rows and writes them back, moving values only; formats stay with their
// cells. It makes no protection check, log line or change event of its own.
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
  // The key is a sheet column and must lie inside data: for data starting at column 3, key column
  // 5 is offset 2.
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
  // A stable sort keeps rows with equal keys in their former order, in both directions.
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& x, const Row& y) {
    const Value& a = x.key(k);
    const Value& b = y.key(k);
    // Empty keys are settled before the direction applies. Two empty keys compare as equal, as a
    // strict ordering requires.
    if (a.isEmpty() || b.isEmpty()) return !a.isEmpty() && b.isEmpty();
    // Swapping the arguments reverses the ranks as well: 3, 12, "abc", True ascending becomes
    // True, "abc", 12, 3 descending.
    return descending ? less(b, a) : less(a, b);
  });
  // Clearing is possible here because the rows were copied out above.
  values_.clear(data);
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = 0; j < rows[i].cells.size(); ++j)
      values_.set(data.top + static_cast<int>(i), data.left + static_cast<int>(j), rows[i].cells[j]);
}

}  // namespace vel::hostsim
