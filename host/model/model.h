// The host's object model as the library sees it: the application, the
// workbook, its sheets and ranges, charts, list objects, dialogs and their
// controls, file and folder pickers.
//
// These are small abstract classes with typed members, so the compiler
// checks every call the library makes. The stand-in host (hostsim/)
// implements them; on Windows an adapter over the host's late-bound
// Automation interface would.
//
// Conventions:
// - rows and columns count from 1; an invalid index is a failure of the call;
// - a failing call throws vel::Failure (ErrorNumber::HostCall);
// - texts are UTF-8;
// - a call that can run a change handler or a dialog event of the library
//   (a value write, ClearContents, a control value change, a modal Show) is a
//   non-virtual member that checks afterwards whether that nested entry
//   stopped the run, so the outer run stops at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/runtime/failure.h"
#include "host/runtime/value.h"

namespace vel {
// Throws RunStopped when a nested entry stopped the current run.
void throwIfRunStopped();

namespace model {
class Application;
class Worksheet;
struct ProtectOptions;
}  // namespace model

// The run's journal of what it switched, kept so that a run that fails or
// is stopped can put it back (see putBackSwitches). Each is called just
// before the change and reads the state the change replaces, once per
// entry; outside an entry they do nothing.
//
// Within one run the library is the only one to turn these, so the run
// keeps what it last set (switched, protectionSet): a nested entry, or a
// later change in the same run, takes the state from there instead of
// asking the host again. The outermost entry starts with nothing known.
enum class RunSwitch { Events, ScreenUpdating, Calculation };
void noteSwitch(model::Application& app, RunSwitch which);
void switched(RunSwitch which, int state) noexcept;
void noteUnprotect(model::Worksheet& sheet);
// After a sheet was protected with these options (null: unprotected).
void protectionSet(model::Worksheet& sheet, const model::ProtectOptions* options) noexcept;
}  // namespace vel

namespace vel::model {

class Application;
class Workbook;
class Worksheet;
class Range;
class Chart;
class ChartObject;
class Axis;
class Series;
class LineFormat;
class ListObject;
class Validation;
class Window;
class UserForm;
class Control;
class FileDialog;
class Folder;
class ShellApplication;

enum class ObjectKind {
  Application,
  Workbook,
  Worksheet,
  Range,
  ChartObject,
  Chart,
  Axis,
  Series,
  LineFormat,
  ListObject,
  Validation,
  Window,
  UserForm,
  Control,
  FileDialog,
  Folder,
  ShellApplication,
  Other,
};

class VEL_VISIBLE Object {
 public:
  virtual ~Object() = default;
  virtual ObjectKind objectKind() const = 0;
  // An object whose kind the host did not say (a late-bound object handed
  // in as an argument) can be taken as the kind its use needs; null when it
  // cannot be that kind.
  virtual std::shared_ptr<Object> viewAs(ObjectKind) { return nullptr; }
  // The host object this stands for: two wrappers of one host object
  // answer the same. A late-bound host hands the same object in again as a
  // new wrapper, so the host's identity counts, not the wrapper's. Valid
  // while this object lives.
  virtual const void* identity() const { return this; }
};

// The same host object (both null counts as the same).
inline bool sameObject(const Object* a, const Object* b) {
  if (!a || !b) return a == b;
  return a->identity() == b->identity();
}

// A host object handed in as a value taken as `kind`; null when it is not
// one (or is null).
template <class T>
std::shared_ptr<T> tryAs(const std::shared_ptr<Object>& o, ObjectKind kind) {
  if (!o) return nullptr;
  if (o->objectKind() == kind) return std::static_pointer_cast<T>(o);
  auto view = o->viewAs(kind);
  if (view && view->objectKind() == kind) return std::static_pointer_cast<T>(view);
  return nullptr;
}

// The same; a wrong kind is a failure.
template <class T>
std::shared_ptr<T> as(const std::shared_ptr<Object>& o, ObjectKind kind) {
  auto t = tryAs<T>(o, kind);
  if (!t) fail(ErrorNumber::ObjectRequired, "object of the wrong kind");
  return t;
}

// Host enumeration values used by number.
inline constexpr int kSheetHidden = 0;
inline constexpr int kSheetVisible = -1;
inline constexpr int kAlignLeft = -4131;
inline constexpr int kAlignCenter = -4108;
inline constexpr int kAlignRight = -4152;
inline constexpr int kCategoryAxis = 1;
inline constexpr int kValueAxis = 2;
inline constexpr int kCalculationManual = -4135;
inline constexpr int kCalculationAutomatic = -4105;
inline constexpr int kLineStyleContinuous = 1;
inline constexpr int kLineStyleNone = -4142;
inline constexpr int kDiagonalDown = 5;

// Message box buttons and answers.
inline constexpr int kMsgOk = 0;
inline constexpr int kMsgOkStop = 16;  // OK with the stop sign
inline constexpr int kMsgYesNoCancelQuestion = 35;
inline constexpr int kMsgYesNoQuestion = 36;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

// Options of Worksheet.Protect; all false is the plain protection.
struct ProtectOptions {
  bool allowFiltering = false;
  bool allowFormattingColumns = false;
  bool allowFormattingRows = false;
  bool allowSorting = false;
  bool operator==(const ProtectOptions&) const = default;
};

// Worksheet functions the library calls through the application.
class VEL_VISIBLE WorksheetFunctions {
 public:
  virtual ~WorksheetFunctions() = default;
  virtual double count(const Range& range) = 0;   // cells holding numbers
  virtual double countA(const Range& range) = 0;  // non-empty cells
  virtual double min(const Range& range) = 0;     // 0 when no number
  virtual double max(const Range& range) = 0;
  virtual double roundUp(double x, int digits) = 0;    // away from zero
  virtual double roundDown(double x, int digits) = 0;  // toward zero
  // Rows and columns swapped; the result counts from 1; Empty stays Empty.
  // A 1-D row of n values (a 1 x n array) becomes an n x 1 column.
  virtual Value transpose(const Value& array) = 0;
};

class VEL_VISIBLE Application : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::Application; }

  virtual std::shared_ptr<Workbook> workbook() = 0;
  virtual std::shared_ptr<Worksheet> activeSheet() = 0;
  // Sheets(name) / Worksheets(name): an unknown name fails.
  virtual std::shared_ptr<Worksheet> sheet(const std::string& name) = 0;
  // Range(address) of the active sheet.
  virtual std::shared_ptr<Range> range(const std::string& address) = 0;
  virtual std::shared_ptr<Range> activeCell() = 0;
  virtual std::shared_ptr<Chart> activeChart() = 0;
  virtual std::shared_ptr<Window> activeWindow() = 0;
  // The selection when it is a chart series (after Series.Select), else null.
  virtual std::shared_ptr<Series> selectedSeries() = 0;
  // The selection when it is a range, else null.
  virtual std::shared_ptr<Range> selectedRange() = 0;

  // The three switches a run may turn; each change is noted in the run's
  // journal first.
  virtual bool enableEvents() = 0;
  void setEnableEvents(bool on) {
    noteSwitch(*this, RunSwitch::Events);
    doSetEnableEvents(on);
    switched(RunSwitch::Events, on);
  }
  virtual bool screenUpdating() = 0;
  void setScreenUpdating(bool on) {
    noteSwitch(*this, RunSwitch::ScreenUpdating);
    doSetScreenUpdating(on);
    switched(RunSwitch::ScreenUpdating, on);
  }
  virtual int calculation() = 0;
  void setCalculation(int mode) {
    noteSwitch(*this, RunSwitch::Calculation);
    doSetCalculation(mode);
    switched(RunSwitch::Calculation, mode);
  }
  virtual void calculate() = 0;

  // A range, or null when the two do not meet; ranges of different sheets fail.
  virtual std::shared_ptr<Range> intersect(const Range& a, const Range& b) = 0;
  // WorksheetFunction, looked up once for the life of this application
  // object: it is the same object for every call.
  WorksheetFunctions& worksheetFunction() {
    if (!functions_) functions_ = &doWorksheetFunction();
    return *functions_;
  }
  // FileDialog(type); 1 is the open-file picker.
  virtual std::shared_ptr<FileDialog> fileDialog(int type) = 0;

  // A modal message box; title absent means the host's default title.
  virtual int msgBox(const std::string& prompt, int buttons, const std::optional<std::string>& title) = 0;

 protected:
  virtual void doSetEnableEvents(bool on) = 0;
  virtual void doSetScreenUpdating(bool on) = 0;
  virtual void doSetCalculation(int mode) = 0;
  virtual WorksheetFunctions& doWorksheetFunction() = 0;

 private:
  WorksheetFunctions* functions_ = nullptr;
};

class VEL_VISIBLE Workbook : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::Workbook; }
  virtual std::shared_ptr<Application> application() = 0;
  virtual std::string path() = 0;  // folder of the workbook file
  virtual std::string name() = 0;
  virtual std::shared_ptr<Worksheet> worksheet(const std::string& name) = 0;
  virtual std::vector<std::shared_ptr<Worksheet>> worksheets() = 0;
};

class VEL_VISIBLE Worksheet : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::Worksheet; }
  virtual std::string name() = 0;
  // A1 addresses ("A1", "B4:AW10000", "AG4:AG10000,AT4:AT10000", "X:X",
  // "14:20", structured references to a list object); blanks are ignored.
  virtual std::shared_ptr<Range> range(const std::string& address) = 0;
  virtual std::shared_ptr<Range> range(const Range& first, const Range& last) = 0;
  virtual std::shared_ptr<Range> cells(int row, int column) = 0;
  virtual std::shared_ptr<Range> columns(const std::string& letters) = 0;
  virtual std::shared_ptr<Range> rows(const std::string& numbers) = 0;
  virtual int rowsCount() = 0;
  // UsedRange: one block holding every cell in use (A1 on an empty sheet).
  // The host counts formatted cells too and may keep it larger after a
  // clear, so no value lies outside it, while its cells may all be empty.
  virtual std::shared_ptr<Range> usedRange() = 0;

  void protect(const ProtectOptions& options = {}) {
    doProtect(options);
    protectionSet(*this, &options);
  }
  // Noted in the run's journal first, with the protection it takes away.
  void unprotect() {
    noteUnprotect(*this);
    doUnprotect();
    protectionSet(*this, nullptr);
  }
  virtual bool isProtected() = 0;
  virtual ProtectOptions protectOptions() = 0;

  virtual int visible() = 0;  // kSheetVisible or kSheetHidden
  virtual void setVisible(int visible) = 0;
  virtual void select() = 0;  // fails on a hidden sheet

  virtual std::shared_ptr<ChartObject> chartObject(int index) = 0;  // from 1
  virtual std::shared_ptr<ChartObject> chartObject(const std::string& name) = 0;
  virtual std::shared_ptr<ListObject> listObject(int index) = 0;  // from 1
  virtual void addHyperlink(const Range& anchor, const std::string& address,
                            const std::string& textToDisplay) = 0;
  // An embedded control of the sheet (CommandButton_obdOnOff).
  virtual std::shared_ptr<Control> oleControl(const std::string& name) = 0;

 protected:
  virtual void doProtect(const ProtectOptions& options) = 0;
  virtual void doUnprotect() = 0;
};

class VEL_VISIBLE Range : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::Range; }
  virtual std::shared_ptr<Worksheet> worksheet() = 0;
  virtual int row() const = 0;     // first row
  virtual int column() const = 0;  // first column
  virtual int rowsCount() const = 0;
  virtual int columnsCount() const = 0;
  virtual int areasCount() const = 0;
  virtual std::shared_ptr<Range> area(int index) = 0;  // from 1
  virtual std::string address() const = 0;             // "$A$1:$B$2"

  // A single cell's value, or a 1-based array for a block.
  virtual Value value() = 0;
  // A scalar goes to every cell; a 2-D array element (lb1 + i, lb2 + j) to
  // row i + 1, column j + 1 of the range. Texts are stored as typed input.
  void setValue(const Value& v) {
    doSetValue(v);
    throwIfRunStopped();
  }
  void clearContents() {
    doClearContents();
    throwIfRunStopped();
  }
  virtual void clearFormats() = 0;

  virtual std::shared_ptr<Range> cells(int row, int column) = 0;  // relative, from 1
  virtual std::shared_ptr<Range> offset(int rows, int columns) = 0;
  // End(xlUp) from this cell: the lowest non-empty cell above or at it, row 1 when none.
  virtual std::shared_ptr<Range> endUp() = 0;
  virtual void select() = 0;

  virtual void merge() = 0;
  virtual void setHorizontalAlignment(int alignment) = 0;
  virtual bool locked() = 0;
  virtual void setLocked(bool locked) = 0;
  virtual double columnWidth() = 0;
  virtual void setColumnWidth(double width) = 0;
  virtual void setRowHeight(double height) = 0;
  virtual void setNumberFormat(const std::string& format) = 0;
  virtual void setNumberFormatLocal(const std::string& format) = 0;
  virtual void setShrinkToFit(bool on) = 0;
  virtual int32_t interiorColor() = 0;
  virtual void setInteriorColor(int32_t rgb) = 0;
  virtual int32_t fontColor() = 0;
  virtual void setFontColor(int32_t rgb) = 0;
  virtual void setBorderLineStyle(int border, int lineStyle) = 0;
  virtual std::shared_ptr<Validation> validation() = 0;

 protected:
  virtual void doSetValue(const Value& v) = 0;
  virtual void doClearContents() = 0;
};

// RGB(r, g, b) as the host packs it.
constexpr int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

class VEL_VISIBLE Validation : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::Validation; }
  virtual void remove() = 0;  // Delete
  virtual void add(int type, int alertStyle, int op, const std::string& formula1) = 0;
  virtual void setIgnoreBlank(bool on) = 0;
  virtual void setInCellDropdown(bool on) = 0;
  virtual void setInputTitle(const std::string& text) = 0;
  virtual void setErrorTitle(const std::string& text) = 0;
  virtual void setInputMessage(const std::string& text) = 0;
  virtual void setErrorMessage(const std::string& text) = 0;
  virtual void setImeMode(int mode) = 0;
  virtual void setShowInput(bool on) = 0;
  virtual void setShowError(bool on) = 0;
};

class VEL_VISIBLE ChartObject : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::ChartObject; }
  virtual std::string name() = 0;
  virtual std::shared_ptr<Chart> chart() = 0;
  virtual void activate() = 0;  // makes its chart the active chart
};

class VEL_VISIBLE Chart : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::Chart; }
  virtual std::shared_ptr<Axis> axis(int type) = 0;           // kCategoryAxis, kValueAxis
  virtual std::shared_ptr<Series> fullSeries(int index) = 0;  // from 1
};

class VEL_VISIBLE Axis : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::Axis; }
  virtual double minimumScale() = 0;
  virtual void setMinimumScale(double v) = 0;
  virtual double maximumScale() = 0;
  virtual void setMaximumScale(double v) = 0;
  virtual double majorUnit() = 0;
  virtual void setMajorUnit(double v) = 0;
};

class VEL_VISIBLE LineFormat : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::LineFormat; }
  virtual double weight() = 0;
  virtual void setWeight(double w) = 0;
  virtual void setForeColorTheme(int themeColor) = 0;
  virtual void setForeColorRgb(int32_t rgb) = 0;
  virtual void setDashStyle(int style) = 0;
  virtual void setVisible(bool on) = 0;
};

class VEL_VISIBLE Series : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::Series; }
  virtual std::shared_ptr<LineFormat> line() = 0;  // Format.Line
  virtual void select() = 0;                       // makes it the selection
};

class VEL_VISIBLE ListObject : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::ListObject; }
  virtual std::string name() = 0;
  virtual std::shared_ptr<Range> dataBodyRange() = 0;
  virtual std::shared_ptr<Range> headerRowRange() = 0;
  // The data range grows or shrinks to this many rows (header unchanged).
  virtual void resizeRows(int rows) = 0;
  // Sorts the data rows by one key column, stable, empty keys last.
  virtual void sort(const Range& keyColumn, bool descending) = 0;
};

class VEL_VISIBLE Window : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::Window; }
  virtual void zoomToSelection() = 0;  // Zoom = True
  virtual int scrollRow() = 0;
  virtual void setScrollRow(int row) = 0;
  virtual int scrollColumn() = 0;
  virtual void setScrollColumn(int column) = 0;
  virtual void smallScroll(int down, int up, int toRight, int toLeft) = 0;
};

// A control of a dialog or an embedded control of a sheet.
class VEL_VISIBLE Control : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::Control; }
  virtual std::string name() = 0;
  // Value / Text: a combo box's or text box's text, a check box's or option
  // button's Boolean.
  virtual Value value() = 0;
  // Raises the control's Change (or Click) event when the value changes.
  void setValue(const Value& v) {
    doSetValue(v);
    throwIfRunStopped();
  }
  void setListIndex(int index) {
    doSetListIndex(index);
    throwIfRunStopped();
  }
  virtual int listIndex() = 0;
  virtual void addItem(const std::string& text) = 0;
  virtual void clear() = 0;
  virtual std::string caption() = 0;
  virtual void setCaption(const std::string& text) = 0;
  virtual bool visible() = 0;
  virtual void setVisible(bool on) = 0;
  virtual bool enabled() = 0;
  virtual void setEnabled(bool on) = 0;
  virtual void setBackColor(int32_t rgb) = 0;
  virtual std::string groupName() = 0;
  virtual void setGroupName(const std::string& name) = 0;

 protected:
  virtual void doSetValue(const Value& v) = 0;
  virtual void doSetListIndex(int index) = 0;
};

class VEL_VISIBLE UserForm : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::UserForm; }
  virtual int objectType() = 0;  // the createUserObject type number
  // Modal (style 1) returns when the dialog closes, its control events
  // arriving as nested entries meanwhile; modeless (style 0) returns at once.
  void show(int style = 1) {
    doShow(style);
    throwIfRunStopped();
  }
  virtual void hide() = 0;
  // True while the dialog is shown (modeless ones stay shown across entries).
  virtual bool visible() = 0;
  virtual std::shared_ptr<Control> control(const std::string& name) = 0;
  virtual std::string caption() = 0;
  virtual void setCaption(const std::string& text) = 0;
  virtual void setBackColor(int32_t rgb) = 0;
  virtual int32_t backColor() = 0;

 protected:
  virtual void doShow(int style) = 0;
};

// The controls of one dialog by name, kept as long as the dialog's own
// object: a host may hand out a new control object at every look-up, so a
// reference to a control must not outlive the pointer it came from. A name
// the dialog lacks is a failure.
class ControlCache {
 public:
  Control& control(UserForm& form, const std::string& name) {
    for (const auto& [n, c] : controls_)
      if (n == name) return *c;
    auto c = form.control(name);
    if (!c) fail(ErrorNumber::HostCall, "the dialog has no control " + name);
    controls_.emplace_back(name, c);
    return *c;
  }

 private:
  std::vector<std::pair<std::string, std::shared_ptr<Control>>> controls_;
};

class VEL_VISIBLE FileDialog : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::FileDialog; }
  virtual void setInitialFileName(const std::string& path) = 0;
  virtual void setTitle(const std::string& title) = 0;
  virtual int show() = 0;  // -1 when the user chose, 0 on cancel
  virtual int selectedCount() = 0;
  virtual std::string selectedItem(int index) = 0;  // from 1
};

class VEL_VISIBLE Folder : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::Folder; }
  virtual std::string selfPath() = 0;  // Self.Path
};

// The shell's folder browser, created through createAutomationObject.
class VEL_VISIBLE ShellApplication : public Object {
 public:
  ObjectKind objectKind() const override { return ObjectKind::ShellApplication; }
  // Null when the user cancels.
  virtual std::shared_ptr<Folder> browseForFolder(int hwnd, const std::string& title, int options,
                                                  const std::string& rootFolder) = 0;
};

}  // namespace vel::model
