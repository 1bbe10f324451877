// The stand-in spreadsheet application: one workbook, its sheets, ranges,
// list objects, the application object and the active window.
//
// What the host does here, as the library expects it:
// - Cells(r, c) and addresses count from 1; an index off the sheet fails.
// - Cells hold Empty, Double, String, Boolean, Date or an error value; an
//   Integer or Long written is kept as Double.
// - A text written as a value is stored as typed input: a text that reads as
//   a plain decimal number ("0.00", "-1.5", "007", blanks around allowed) is
//   stored as that number; one that reads as a date or a time ("2024/5/1",
//   "2024-5-1 13:04", "12-3" and "5/1" of the current year, "12:30") as that
//   date; a text after a leading apostrophe as that text ("'007" keeps
//   "007"); "" leaves the cell empty; every other text is stored unchanged.
// - Every cell is locked by default. On a protected sheet a value write or
//   ClearContents touching a locked cell fails and writes nothing; unlocked
//   cells stay writable. Formatting (merge, alignment, Locked, widths and
//   heights unless the protection allows them, number formats, fill, font,
//   borders, ShrinkToFit, validation, hyperlinks) and chart changes fail on a
//   protected sheet.
// - While Application.EnableEvents is on, every value write and
//   ClearContents on a sheet with a change handler calls the handler with
//   the written range before the write returns.
// - Failures are vel::Failure(ErrorNumber::HostCall).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/model/model.h"
#include "hostsim/call_count.h"
#include "hostsim/call_log.h"
#include "hostsim/cells.h"
#include "hostsim/formulas.h"
#include "hostsim/new_objects.h"
#include "hostsim/scripted_user.h"

namespace vel::hostsim {

class Workbook;
class Worksheet;
class Range;
class Application;
class ChartObject;
class Series;
class Chart;
class ScriptedControl;

// Data validation stored per cell.
struct ValidationState {
  bool present = false;
  int type = 0, alertStyle = 0, op = 0;
  std::string formula1;
  bool ignoreBlank = true, inCellDropdown = true, showInput = true, showError = true;
  std::string inputTitle, errorTitle, inputMessage, errorMessage;
  int imeMode = 0;
};

struct Hyperlink {
  std::string address;
  std::string textToDisplay;
};

class Range : public model::Range, public std::enable_shared_from_this<Range> {
 public:
  Range(std::shared_ptr<Worksheet> sheet, std::vector<CellRect> areas);

  std::shared_ptr<model::Worksheet> worksheet() override;
  int row() const override {
    VEL_HOST_CALL("Range.Row");
    return areas_.front().top;
  }
  int column() const override {
    VEL_HOST_CALL("Range.Column");
    return areas_.front().left;
  }
  int rowsCount() const override {
    VEL_HOST_CALL("Range.Rows.Count");
    return areas_.front().rows();
  }
  int columnsCount() const override {
    VEL_HOST_CALL("Range.Columns.Count");
    return areas_.front().columns();
  }
  int areasCount() const override {
    VEL_HOST_CALL("Range.Areas.Count");
    return static_cast<int>(areas_.size());
  }
  std::shared_ptr<model::Range> area(int index) override;
  std::string address() const override {
    VEL_HOST_CALL("Range.Address");
    return formatAreas(areas_, true);
  }

  Value value() override;
  void clearFormats() override;

  std::shared_ptr<model::Range> cells(int row, int column) override;
  std::shared_ptr<model::Range> offset(int rows, int columns) override;
  std::shared_ptr<model::Range> endUp() override;
  void select() override;

  void merge() override;
  void setHorizontalAlignment(int alignment) override;
  bool locked() override;
  void setLocked(bool locked) override;
  double columnWidth() override;
  void setColumnWidth(double width) override;
  void setRowHeight(double height) override;
  void setNumberFormat(const std::string& format) override;
  void setNumberFormatLocal(const std::string& format) override;
  void setShrinkToFit(bool on) override;
  int32_t interiorColor() override;
  void setInteriorColor(int32_t rgb) override;
  int32_t fontColor() override;
  void setFontColor(int32_t rgb) override;
  void setBorderLineStyle(int border, int lineStyle) override;
  std::shared_ptr<model::Validation> validation() override;

  const std::vector<CellRect>& areas() const { return areas_; }
  Worksheet& sheet() const { return *sheet_; }
  std::shared_ptr<Worksheet> sharedSheet() const { return sheet_; }
  // "<sheet>!<address without $>", the log's form.
  std::string logName() const;

 protected:
  void doSetValue(const Value& v) override;
  void doClearContents() override;

 private:
  void format(const std::string& logMember, const std::string& property, const Value& v,
              const std::string& text);
  std::shared_ptr<Worksheet> sheet_;
  std::vector<CellRect> areas_;
};

class ListObject : public model::ListObject {
 public:
  // Header cells in row `headerRow`, columns left..right; `dataRows` rows below.
  ListObject(std::weak_ptr<Worksheet> sheet, std::string name, int headerRow, int left, int right,
             int dataRows);
  std::string name() override {
    VEL_HOST_CALL("ListObject.Name");
    return name_;
  }
  std::shared_ptr<model::Range> dataBodyRange() override;
  std::shared_ptr<model::Range> headerRowRange() override;
  void resizeRows(int rows) override;
  void sort(const model::Range& keyColumn, bool descending) override;

  CellRect dataRect() const { return {headerRow_ + 1, left_, headerRow_ + dataRows_, right_}; }
  CellRect headerRect() const { return {headerRow_, left_, headerRow_, right_}; }
  int dataRows() const { return dataRows_; }
  // The data rect of the column whose header text is `header`; fails when none.
  CellRect columnRect(const std::string& header) const;
  // A write that reaches the row just below the table extends it (grow only).
  void takeInRows(const CellRect& written);

 private:
  std::shared_ptr<Worksheet> sheetOrFail() const;
  std::weak_ptr<Worksheet> sheet_;
  std::string name_;
  int headerRow_, left_, right_, dataRows_;
};

class Worksheet : public model::Worksheet, public std::enable_shared_from_this<Worksheet> {
 public:
  Worksheet(std::weak_ptr<Workbook> workbook, std::string name, int documentType);

  // ---- the object model ----
  std::string name() override {
    VEL_HOST_CALL("Worksheet.Name");
    return name_;
  }
  std::shared_ptr<model::Range> range(const std::string& address) override;
  std::shared_ptr<model::Range> range(const model::Range& first, const model::Range& last) override;
  std::shared_ptr<model::Range> cells(int row, int column) override;
  std::shared_ptr<model::Range> columns(const std::string& letters) override;
  std::shared_ptr<model::Range> rows(const std::string& numbers) override;
  int rowsCount() override {
    VEL_HOST_CALL("Worksheet.Rows.Count");
    return kMaxRows;
  }
  // The block of the cells that hold a value or a formula (the host's also
  // takes in formatted cells).
  std::shared_ptr<model::Range> usedRange() override;

  void doProtect(const model::ProtectOptions& options) override;
  void doUnprotect() override;
  bool isProtected() override {
    VEL_HOST_CALL("Worksheet.ProtectContents");
    return protected_;
  }
  model::ProtectOptions protectOptions() override {
    VEL_HOST_CALL("Worksheet.Protection");
    return options_;
  }

  int visible() override {
    VEL_HOST_CALL("Worksheet.Visible get");
    return visible_;
  }
  void setVisible(int visible) override;
  void select() override;

  std::shared_ptr<model::ChartObject> chartObject(int index) override;
  std::shared_ptr<model::ChartObject> chartObject(const std::string& name) override;
  std::shared_ptr<model::ListObject> listObject(int index) override;
  void addHyperlink(const model::Range& anchor, const std::string& address,
                    const std::string& textToDisplay) override;
  std::shared_ptr<model::Control> oleControl(const std::string& name) override;

  // ---- the stand-in's own access, for set-up and assertions (no protection
  // check, no event, no log) ----
  int documentType() const { return documentType_; }
  std::shared_ptr<Range> rangeAt(const std::string& address);  // a hostsim::Range
  std::shared_ptr<Range> cellAt(int row, int column);
  Value cell(int row, int column) const { return values_.get(row, column); }
  Value cell(const std::string& a1) const;
  void put(const std::string& address, const Value& v);  // stores as a value write would
  void put(int row, int column, const Value& v);
  // A formula's result: stored as it is, without dropping the formula.
  void storeCalculated(int row, int column, const Value& v);
  void setUnlocked(const std::string& address, bool unlocked = true);
  bool isLocked(int row, int column) const;
  Value formatAt(int row, int column, const std::string& property) const {
    return formats_.get(row, column, property);
  }
  double columnWidthOf(int column) const;
  double rowHeightOf(int row) const;
  const std::vector<CellRect>& mergedAreas() const { return merges_; }
  const ValidationState* validationAt(int row, int column) const;
  const Hyperlink* hyperlinkAt(int row, int column) const;
  const CellStore& values() const { return values_; }
  std::shared_ptr<ChartObject> addChartObject(const std::string& name, int seriesCount = 20);
  // The stand-in's chart objects (axes and series formats to assert on).
  ChartObject& chart(int index);
  ChartObject& chart(const std::string& name);
  std::shared_ptr<ListObject> addListObject(const std::string& name, int headerRow, int left, int right,
                                            int dataRows);
  std::shared_ptr<ListObject> findListObject(const std::string& name) const;
  ScriptedControl& addControl(const std::string& name);
  ScriptedControl& control(const std::string& name);
  bool hasControl(const std::string& name) const { return controls_.count(name) != 0; }
  // The sheet's selection and active cell (the first cell of the selection).
  const std::vector<CellRect>& selection() const { return selection_; }
  std::pair<int, int> activeCellPosition() const { return activeCell_; }

  // The change event; empty: the sheet has no handler.
  using ChangeHandler = std::function<void(std::shared_ptr<model::Range> target)>;
  void setChangeHandler(ChangeHandler handler) { changeHandler_ = std::move(handler); }
  bool hasChangeHandler() const { return static_cast<bool>(changeHandler_); }

  // ---- used by the other host objects ----
  Workbook& workbook() const;
  Application& app() const;
  CallLog& log() const;
  // Fails (and logs `what` as refused) when the sheet is protected.
  void requireUnprotected(const std::string& what);
  // Fails (and logs) when a cell of `areas` is locked on a protected sheet.
  void requireWritable(const std::vector<CellRect>& areas, const std::string& what);
  void writeValue(const Range& target, const Value& v);
  void clearContents(const Range& target);
  void clearFormats(const std::vector<CellRect>& areas);
  void setFormat(const std::vector<CellRect>& areas, const std::string& property, const Value& v);
  void setColumnWidth(const std::vector<CellRect>& areas, double width);
  void setRowHeight(const std::vector<CellRect>& areas, double height);
  void merge(const std::vector<CellRect>& areas);
  ValidationState& validationCell(int row, int column) { return validations_[{row, column}]; }
  void removeValidation(int row, int column) { validations_.erase({row, column}); }
  void selectRange(const std::vector<CellRect>& areas);
  void sortRows(const CellRect& data, int keyColumn, bool descending);
  std::shared_ptr<Range> resolve(const std::string& address);
  void fireChange(const Range& target);

 private:
  std::weak_ptr<Workbook> workbook_;
  std::string name_;
  int documentType_;
  CellStore values_;
  FormatStore formats_;
  std::map<int, double> columnWidths_, rowHeights_;
  std::vector<CellRect> merges_;
  std::map<std::pair<int, int>, Hyperlink> hyperlinks_;
  std::map<std::pair<int, int>, ValidationState> validations_;
  std::vector<std::shared_ptr<ListObject>> lists_;
  std::vector<std::shared_ptr<ChartObject>> charts_;
  std::map<std::string, std::shared_ptr<ScriptedControl>> controls_;
  bool protected_ = false;
  model::ProtectOptions options_;
  int visible_ = model::kSheetVisible;
  std::vector<CellRect> selection_{CellRect{}};
  std::pair<int, int> activeCell_{1, 1};
  ChangeHandler changeHandler_;
};

class Window : public model::Window {
 public:
  explicit Window(Application& app) : app_(app) {}
  void zoomToSelection() override;
  int scrollRow() override {
    VEL_HOST_CALL("Window.ScrollRow get");
    return scrollRow_;
  }
  void setScrollRow(int row) override;
  int scrollColumn() override {
    VEL_HOST_CALL("Window.ScrollColumn get");
    return scrollColumn_;
  }
  void setScrollColumn(int column) override;
  void smallScroll(int down, int up, int toRight, int toLeft) override;
  const std::string& zoomedTo() const { return zoomedTo_; }  // "<sheet>!<address>" of the last Zoom = True

 private:
  Application& app_;
  int scrollRow_ = 1, scrollColumn_ = 1;
  std::string zoomedTo_;
};

class WorksheetFunctions : public model::WorksheetFunctions {
 public:
  double count(const model::Range& range) override;
  double countA(const model::Range& range) override;
  double min(const model::Range& range) override;
  double max(const model::Range& range) override;
  // Both first take x, and x scaled by 10^digits, to 15 significant digits,
  // as the host's decimal arithmetic does (so RoundDown(0.102, 4) is 0.102).
  double roundUp(double x, int digits) override;
  double roundDown(double x, int digits) override;
  Value transpose(const Value& array) override;
};

class Application : public model::Application {
 public:
  explicit Application(std::weak_ptr<Workbook> workbook)
      : workbook_(std::move(workbook)), window_(std::make_shared<Window>(*this)) {}

  std::shared_ptr<model::Workbook> workbook() override;
  std::shared_ptr<model::Worksheet> activeSheet() override;
  std::shared_ptr<model::Worksheet> sheet(const std::string& name) override;
  std::shared_ptr<model::Range> range(const std::string& address) override;
  std::shared_ptr<model::Range> activeCell() override;
  std::shared_ptr<model::Chart> activeChart() override;
  std::shared_ptr<model::Window> activeWindow() override {
    VEL_HOST_CALL("Application.ActiveWindow");
    return window_;
  }
  std::shared_ptr<model::Series> selectedSeries() override;
  std::shared_ptr<model::Range> selectedRange() override;

  bool enableEvents() override {
    VEL_HOST_CALL("Application.EnableEvents get");
    return events_;
  }
  void doSetEnableEvents(bool on) override;
  bool screenUpdating() override {
    VEL_HOST_CALL("Application.ScreenUpdating get");
    return screenUpdating_;
  }
  void doSetScreenUpdating(bool on) override;
  int calculation() override {
    VEL_HOST_CALL("Application.Calculation get");
    return calculation_;
  }
  void doSetCalculation(int mode) override;
  void calculate() override;

  std::shared_ptr<model::Range> intersect(const model::Range& a, const model::Range& b) override;
  model::WorksheetFunctions& doWorksheetFunction() override {
    VEL_HOST_CALL("Application.WorksheetFunction");
    return functions_;
  }
  std::shared_ptr<model::FileDialog> fileDialog(int type) override;
  int msgBox(const std::string& prompt, int buttons, const std::optional<std::string>& title) override;

  // ---- the stand-in's own ----
  ScriptedUser& user() { return user_; }
  CallLog& log() { return log_; }
  Workbook& book() const;
  std::shared_ptr<Worksheet> active() const;
  void setActive(const std::shared_ptr<Worksheet>& sheet) { active_ = sheet; }
  void setActiveChart(std::shared_ptr<Chart> chart) { activeChart_ = std::move(chart); }
  void selectSeries(std::shared_ptr<Series> series) { selectedSeries_ = std::move(series); }
  void clearSeriesSelection() { selectedSeries_.reset(); }
  Window& window() { return *window_; }
  int calculateCount() const { return calculateCount_; }

 private:
  std::weak_ptr<Workbook> workbook_;
  std::weak_ptr<Worksheet> active_;
  std::shared_ptr<Chart> activeChart_;
  std::shared_ptr<Series> selectedSeries_;
  std::shared_ptr<Window> window_;
  WorksheetFunctions functions_;
  ScriptedUser user_;
  CallLog log_;
  bool events_ = true, screenUpdating_ = true;
  int calculation_ = model::kCalculationAutomatic;
  int calculateCount_ = 0;
};

class Workbook : public model::Workbook, public std::enable_shared_from_this<Workbook> {
 public:
  // A workbook with no sheets; add them with addSheet.
  static std::shared_ptr<Workbook> create(std::string name, std::string path);

  std::shared_ptr<model::Application> application() override {
    VEL_HOST_CALL("Workbook.Application");
    return app_;
  }
  std::string path() override {
    VEL_HOST_CALL("Workbook.Path");
    return path_;
  }
  std::string name() override {
    VEL_HOST_CALL("Workbook.Name");
    return name_;
  }
  std::shared_ptr<model::Worksheet> worksheet(const std::string& name) override {
    VEL_HOST_CALL("Workbook.Worksheets");
    return lookedUp(sheet(name));
  }
  std::vector<std::shared_ptr<model::Worksheet>> worksheets() override;

  // The first sheet added becomes the active sheet.
  std::shared_ptr<Worksheet> addSheet(const std::string& name, int documentType = 0);
  // A sheet by exact name; an unknown name fails.
  std::shared_ptr<Worksheet> sheet(const std::string& name) const;
  std::shared_ptr<Worksheet> findSheet(const std::string& name) const;
  const std::vector<std::shared_ptr<Worksheet>>& sheets() const { return sheets_; }
  Application& app() { return *app_; }
  std::shared_ptr<Application> sharedApp() { return app_; }
  // A structured reference "table" or "table[column]" to a list object of
  // any sheet; null when the text is none.
  std::shared_ptr<Range> structuredReference(const std::string& text) const;
  // The workbook's cell formulas (hostsim/formulas.h).
  Formulas& formulas() { return *formulas_; }

 private:
  Workbook(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}
  std::string name_, path_;
  std::shared_ptr<Application> app_;
  std::unique_ptr<Formulas> formulas_ = std::make_unique<Formulas>(*this);
  std::vector<std::shared_ptr<Worksheet>> sheets_;
};

// The workbook with every sheet, document type number, unlocked input cell,
// chart and control that the library relies on. `folder` is the workbook's
// Path (default: the current directory).
std::shared_ptr<Workbook> makeStandardWorkbook(const std::string& folder = "");

// A hostsim range behind a model range; fails when it is not one.
const Range& hostRange(const model::Range& r);

}  // namespace vel::hostsim
