#include "host/automation/adapters.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "host/automation/dispatch.h"
#include "host/automation/objects.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"
#include "host/runtime/utf16.h"

namespace vel::automation {

namespace {

// The adapter of a call's object result; Nothing is null.
template <class A, class... Extra>
std::shared_ptr<A> orNull(ComPtr<IDispatch> d, Extra&&... extra) {
  if (!d) return nullptr;
  return std::make_shared<A>(std::move(d), std::forward<Extra>(extra)...);
}

// The same where the model has no null: Nothing fails.
template <class A, class... Extra>
std::shared_ptr<A> required(ComPtr<IDispatch> d, std::string_view member, Extra&&... extra) {
  // Failing here names the member that gave Nothing, instead of leaving a null adapter to fail at
  // some later call.
  if (!d) fail(ErrorNumber::ObjectRequired, "the host's " + std::string(member) + " is Nothing");
  // Further arguments follow the pointer into the adapter's constructor; the application's
  // workbook is passed this way.
  return std::make_shared<A>(std::move(d), std::forward<Extra>(extra)...);
}

class ValidationAdapter final : public Adapter<model::Validation> {
 public:
  explicit ValidationAdapter(ComPtr<IDispatch> d) : Adapter(std::move(d), "Validation") {}
  void remove() override { host_.call("Delete"); }
  // The host refuses Add on cells that already have a rule, so remove() has to come first there.
  void add(int type, int alertStyle, int op, const std::string& formula1) override {
    // The empty list stands for the positional arguments; the arguments here go by name, and the
    // optional second formula is left out.
    host_.call("Add", {},
               {{"Type", type}, {"AlertStyle", alertStyle}, {"Operator", op}, {"Formula1", formula1}});
  }
  void setIgnoreBlank(bool on) override { host_.put("IgnoreBlank", on); }
  void setInCellDropdown(bool on) override { host_.put("InCellDropdown", on); }
  void setInputTitle(const std::string& text) override { host_.put("InputTitle", text); }
  void setErrorTitle(const std::string& text) override { host_.put("ErrorTitle", text); }
  void setInputMessage(const std::string& text) override { host_.put("InputMessage", text); }
  void setErrorMessage(const std::string& text) override { host_.put("ErrorMessage", text); }
  void setImeMode(int mode) override { host_.put("IMEMode", mode); }
  void setShowInput(bool on) override { host_.put("ShowInput", on); }
  void setShowError(bool on) override { host_.put("ShowError", on); }
};

class LineFormatAdapter final : public Adapter<model::LineFormat> {
 public:
  explicit LineFormatAdapter(ComPtr<IDispatch> d) : Adapter(std::move(d), "LineFormat") {}
  double weight() override { return host_.getDouble("Weight"); }
  void setWeight(double w) override { host_.put("Weight", w); }
  // The theme colour and the RGB colour are two settings of the same ForeColor, so whichever is
  // written last decides.
  void setForeColorTheme(int themeColor) override {
    host_.part("ForeColor").put("ObjectThemeColor", themeColor);
  }
  // The host's colour number keeps red in the lowest byte: 255 is pure red and 16711680 pure blue.
  void setForeColorRgb(int32_t rgb) override { host_.part("ForeColor").put("RGB", rgb); }
  void setDashStyle(int style) override { host_.put("DashStyle", style); }
  // The host's tri-state: -1 or 0 as a Long.
  void setVisible(bool on) override { host_.put("Visible", on ? -1 : 0); }
};

class AxisAdapter final : public Adapter<model::Axis> {
 public:
  explicit AxisAdapter(ComPtr<IDispatch> d) : Adapter(std::move(d), "Axis") {}
  double minimumScale() override { return host_.getDouble("MinimumScale"); }
  // Writing a bound or the major unit also ends the host's automatic choice of that value for the
  // axis.
  void setMinimumScale(double v) override { host_.put("MinimumScale", v); }
  double maximumScale() override { return host_.getDouble("MaximumScale"); }
  void setMaximumScale(double v) override { host_.put("MaximumScale", v); }
  double majorUnit() override { return host_.getDouble("MajorUnit"); }
  void setMajorUnit(double v) override { host_.put("MajorUnit", v); }
};

class SeriesAdapter final : public Adapter<model::Series> {
 public:
  explicit SeriesAdapter(ComPtr<IDispatch> d) : Adapter(std::move(d), "Series") {}
  // Format is only a step on the way and gets no adapter; the series' line settings are in its
  // Line.
  std::shared_ptr<model::LineFormat> line() override {
    return required<LineFormatAdapter>(host_.part("Format").getObject("Line"), "Line");
  }
  void select() override { host_.call("Select"); }
};

class ChartAdapter final : public Adapter<model::Chart> {
 public:
  explicit ChartAdapter(ComPtr<IDispatch> d) : Adapter(std::move(d), "Chart") {}
  // Type 1 is the category axis and 2 the value axis. No axis group is passed, so the host takes
  // the primary one.
  std::shared_ptr<model::Axis> axis(int type) override {
    return required<AxisAdapter>(host_.callObject("Axes", {type}), "Axes");
  }
  // Unlike SeriesCollection, this collection also counts series that are filtered out, so an index
  // keeps its meaning when one is hidden. It starts at 1.
  std::shared_ptr<model::Series> fullSeries(int index) override {
    return required<SeriesAdapter>(host_.callObject("FullSeriesCollection", {index}), "FullSeriesCollection");
  }
};

class ChartObjectAdapter final : public Adapter<model::ChartObject> {
 public:
  explicit ChartObjectAdapter(ComPtr<IDispatch> d) : Adapter(std::move(d), "ChartObject") {}
  std::string name() override { return host_.getText("Name"); }
  std::shared_ptr<model::Chart> chart() override {
    return required<ChartAdapter>(host_.getObject("Chart"), "Chart");
  }
  void activate() override { host_.call("Activate"); }
};

class WindowAdapter final : public Adapter<model::Window> {
 public:
  explicit WindowAdapter(ComPtr<IDispatch> d) : Adapter(std::move(d), "Window") {}
  // The host's Zoom takes a percentage or True, and True fits the window to the current selection,
  // so the wanted cells must be selected beforehand.
  void zoomToSelection() override { host_.put("Zoom", true); }
  int scrollRow() override { return host_.getLong("ScrollRow"); }
  void setScrollRow(int row) override { host_.put("ScrollRow", row); }
  int scrollColumn() override { return host_.getLong("ScrollColumn"); }
  void setScrollColumn(int column) override { host_.put("ScrollColumn", column); }
  void smallScroll(int down, int up, int toRight, int toLeft) override {
    // The arguments go by position, and the host expects them in just this order: down, up, right,
    // left.
    host_.call("SmallScroll", {down, up, toRight, toLeft});
  }
};

// Controls of different classes (a combo box, a check box) need not share
// DISPIDs, so a control's are cached under its own class when the host
// names it.
std::string controlType(IDispatch* d) {
  const std::string name = hostTypeName(d);
  // A type named ComboBox is cached as "Control.ComboBox"; controls whose type the host does not
  // name share the plain "Control".
  return name.empty() ? "Control" : "Control." + name;
}

class ControlAdapter final : public Adapter<model::Control> {
 public:
  explicit ControlAdapter(ComPtr<IDispatch> d) : Adapter(d, controlType(d.get())) {}
  // An embedded control of a sheet: the host documents Visible on its
  // OLEObject, the control itself has none.
  ControlAdapter(ComPtr<IDispatch> d, LateBound oleObject)
      : Adapter(d, controlType(d.get())), oleObject_(std::move(oleObject)) {}
  std::string name() override { return host_.getText("Name"); }
  Value value() override { return host_.get("Value"); }
  int listIndex() override { return host_.getLong("ListIndex"); }
  void addItem(const std::string& text) override { host_.call("AddItem", {text}); }
  void clear() override { host_.call("Clear"); }
  std::string caption() override { return host_.getText("Caption"); }
  void setCaption(const std::string& text) override { host_.put("Caption", text); }
  bool visible() override { return visibleOwner().getBool("Visible"); }
  void setVisible(bool on) override { visibleOwner().put("Visible", on); }
  bool enabled() override { return host_.getBool("Enabled"); }
  void setEnabled(bool on) override { host_.put("Enabled", on); }
  void setBackColor(int32_t rgb) override { host_.put("BackColor", rgb); }
  std::string groupName() override { return host_.getText("GroupName"); }
  void setGroupName(const std::string& name) override { host_.put("GroupName", name); }

 protected:
  // Being protected, this and doSetListIndex are reached through model::Control, not called on the
  // adapter directly.
  void doSetValue(const Value& v) override { host_.put("Value", v); }
  void doSetListIndex(int index) override { host_.put("ListIndex", index); }

 private:
  const LateBound& visibleOwner() const { return oleObject_ ? *oleObject_ : host_; }
  std::optional<LateBound> oleObject_;
};

// A form on the host side. Its type number is either given by whoever asked for the form or found
// out from the object.
class UserFormAdapter final : public Adapter<model::UserForm> {
 public:
  UserFormAdapter(ComPtr<IDispatch> d, std::optional<int> objectType)
      : Adapter(std::move(d), "UserForm"), objectType_(objectType) {}
  // Without a given number the form is asked on each call; the answer is not kept.
  int objectType() override { return objectType_ ? *objectType_ : formObjectType(host_.dispatch()); }
  void hide() override { host_.call("Hide"); }
  bool visible() override { return host_.getBool("Visible"); }
  std::shared_ptr<model::Control> control(const std::string& name) override {
    // The control's own name is passed on as the member, so the error for a missing control says
    // which one it was.
    return required<ControlAdapter>(host_.part("Controls").getObject("Item", {name}), name);
  }
  std::string caption() override { return host_.getText("Caption"); }
  void setCaption(const std::string& text) override { host_.put("Caption", text); }
  void setBackColor(int32_t rgb) override { host_.put("BackColor", rgb); }
  int32_t backColor() override { return colorOf(host_.get("BackColor")); }

 protected:
  // With style 1 the form is modal and the host's Show returns only once it is hidden or unloaded;
  // with 0 it returns at once.
  void doShow(int style) override { host_.call("Show", {style}); }

 private:
  std::optional<int> objectType_;
};

class FileDialogAdapter final : public Adapter<model::FileDialog> {
 public:
  explicit FileDialogAdapter(ComPtr<IDispatch> d) : Adapter(std::move(d), "FileDialog") {}
  void setInitialFileName(const std::string& path) override { host_.put("InitialFileName", path); }
  void setTitle(const std::string& title) override { host_.put("Title", title); }
  // The host answers -1 when the user confirmed and 0 when the dialog was cancelled. The selected
  // items are meaningful only after a confirmed show.
  int show() override { return toInt32(host_.call("Show")); }
  int selectedCount() override { return host_.part("SelectedItems").getLong("Count"); }
  // Items count from 1 up to selectedCount().
  std::string selectedItem(int index) override {
    return host_.part("SelectedItems").getText("Item", {index});
  }
};

class FolderAdapter final : public Adapter<model::Folder> {
 public:
  explicit FolderAdapter(ComPtr<IDispatch> d) : Adapter(std::move(d), "Folder") {}
  // The shell's folder object has no path itself; its Self item does.
  std::string selfPath() override { return host_.part("Self").getText("Path"); }
};

class ShellApplicationAdapter final : public Adapter<model::ShellApplication> {
 public:
  explicit ShellApplicationAdapter(ComPtr<IDispatch> d) : Adapter(std::move(d), "ShellApplication") {}
  std::shared_ptr<model::Folder> browseForFolder(int hwnd, const std::string& title, int options,
                                                 const std::string& rootFolder) override {
    // A cancelled dialog gives Nothing, which reaches the caller as null and not as an error.
    return orNull<FolderAdapter>(host_.callObject("BrowseForFolder", {hwnd, title, options, rootFolder}));
  }
};

class RangeAdapter final : public Adapter<model::Range> {
 public:
  explicit RangeAdapter(ComPtr<IDispatch> d) : Adapter(std::move(d), "Range") {}
  // Defined further down, since it makes a WorksheetAdapter and that class is complete only there.
  std::shared_ptr<model::Worksheet> worksheet() override;
  int row() const override { return host_.getLong("Row"); }
  int column() const override { return host_.getLong("Column"); }
  // For a range of several areas the host counts the rows of the first area only, and the columns
  // likewise; go through areasCount() and area() for the rest.
  int rowsCount() const override { return host_.part("Rows").getLong("Count"); }
  int columnsCount() const override { return host_.part("Columns").getLong("Count"); }
  int areasCount() const override { return host_.part("Areas").getLong("Count"); }
  std::shared_ptr<model::Range> area(int index) override {
    return required<RangeAdapter>(host_.part("Areas").getObject("Item", {index}), "Areas");
  }
  // Without arguments the host gives the absolute form, such as $B$3.
  std::string address() const override { return host_.getText("Address"); }
  // One cell gives a single value, several cells an array of them.
  Value value() override { return host_.get("Value"); }
  void clearFormats() override { host_.call("ClearFormats"); }
  // Row and column count from 1 at the range's top left cell and may lead outside it: in C5:D9,
  // cells(1, 1) is C5 and cells(2, 3) is E6.
  std::shared_ptr<model::Range> cells(int row, int column) override {
    return required<RangeAdapter>(host_.part("Cells").getObject("Item", {row, column}), "Cells");
  }
  // Counts from 0, unlike cells(), and keeps the range's size: offset(1, 0) moves C5:D9 to C6:D10.
  std::shared_ptr<model::Range> offset(int rows, int columns) override {
    return required<RangeAdapter>(host_.getObject("Offset", {rows, columns}), "Offset");
  }
  // Moves like Ctrl+Up. Started from an empty cell below the data it stops at the last filled cell
  // of the column, and in an empty column at row 1, so row 1 alone does not prove that there is
  // data.
  std::shared_ptr<model::Range> endUp() override {
    constexpr int kUp = -4162;
    return required<RangeAdapter>(host_.getObject("End", {kUp}), "End");
  }
  void select() override { host_.call("Select"); }
  void merge() override { host_.call("Merge"); }
  void setHorizontalAlignment(int alignment) override { host_.put("HorizontalAlignment", alignment); }
  bool locked() override { return host_.getBool("Locked"); }
  void setLocked(bool locked) override { host_.put("Locked", locked); }
  double columnWidth() override { return host_.getDouble("ColumnWidth"); }
  void setColumnWidth(double width) override { host_.put("ColumnWidth", width); }
  void setRowHeight(double height) override { host_.put("RowHeight", height); }
  void setNumberFormat(const std::string& format) override { host_.put("NumberFormat", format); }
  // Takes the format codes of the user's language settings, while setNumberFormat takes the host's
  // language-neutral ones.
  void setNumberFormatLocal(const std::string& format) override { host_.put("NumberFormatLocal", format); }
  void setShrinkToFit(bool on) override { host_.put("ShrinkToFit", on); }
  int32_t interiorColor() override { return colorOf(host_.part("Interior").get("Color")); }
  void setInteriorColor(int32_t rgb) override { host_.part("Interior").put("Color", rgb); }
  int32_t fontColor() override { return colorOf(host_.part("Font").get("Color")); }
  void setFontColor(int32_t rgb) override { host_.part("Font").put("Color", rgb); }
  void setBorderLineStyle(int border, int lineStyle) override {
    // The border number picks one edge or diagonal; the others keep their style.
    host_.part("Borders").part("Item", {border}).put("LineStyle", lineStyle);
  }
  std::shared_ptr<model::Validation> validation() override {
    return required<ValidationAdapter>(host_.getObject("Validation"), "Validation");
  }

 protected:
  void doSetValue(const Value& v) override { host_.put("Value", v); }
  // Removes values and formulas but leaves the formats, which clearFormats() removes in turn.
  void doClearContents() override { host_.call("ClearContents"); }
};

class ListObjectAdapter final : public Adapter<model::ListObject> {
 public:
  explicit ListObjectAdapter(ComPtr<IDispatch> d) : Adapter(std::move(d), "ListObject") {}
  std::string name() override { return host_.getText("Name"); }
  // A table without data rows has no body range, so callers have to expect null.
  std::shared_ptr<model::Range> dataBodyRange() override {
    return orNull<RangeAdapter>(host_.getObject("DataBodyRange"));
  }
  std::shared_ptr<model::Range> headerRowRange() override {
    return required<RangeAdapter>(host_.getObject("HeaderRowRange"), "HeaderRowRange");
  }
  // `rows` counts data rows and the header comes on top: with the header in B3:E3, 5 rows give a
  // range of 6, B3:E8. The columns stay as they are because no column count is passed.
  void resizeRows(int rows) override {
    // Wrapped directly rather than in an adapter, because only the late-bound object offers Resize
    // here.
    const LateBound header(host_.getObject("HeaderRowRange"), "Range");
    auto whole = required<RangeAdapter>(header.getObject("Resize", {rows + 1}), "Resize");
    host_.call("Resize", {*whole});
  }
  // Sorts the table by one column through the host's stored sort settings: first the key, then the
  // options, and Apply at the end.
  void sort(const model::Range& keyColumn, bool descending) override {
    const LateBound sort = host_.part("Sort");
    // Sort fields stay with the table. Without the clearing, keys of an earlier sort would still
    // rank before the new one.
    sort.part("SortFields").call("Clear");
    // Order 1 is ascending and 2 descending; SortOn 0 sorts by the cells' values.
    sort.part("SortFields")
        .call("Add", {},
              {{"Key", keyColumn}, {"SortOn", 0}, {"Order", descending ? 2 : 1}, {"DataOption", 0}});
    // 1 says that the first row is a header, which keeps it in place.
    sort.put("Header", 1);
    sort.put("MatchCase", false);
    // The settings above move nothing until this call.
    sort.call("Apply");
  }
};

class WorksheetAdapter final : public Adapter<model::Worksheet> {
 public:
  explicit WorksheetAdapter(ComPtr<IDispatch> d) : Adapter(std::move(d), "Worksheet") {}
  std::string name() override { return host_.getText("Name"); }
  std::shared_ptr<model::Range> range(const std::string& address) override {
    return required<RangeAdapter>(host_.getObject("Range", {address}), "Range");
  }
  std::shared_ptr<model::Range> range(const model::Range& first, const model::Range& last) override {
    return required<RangeAdapter>(host_.getObject("Range", {first, last}), "Range");
  }
  std::shared_ptr<model::Range> cells(int row, int column) override {
    return required<RangeAdapter>(host_.part("Cells").getObject("Item", {row, column}), "Cells");
  }
  std::shared_ptr<model::Range> columns(const std::string& letters) override {
    return required<RangeAdapter>(host_.part("Columns").getObject("Item", {letters}), "Columns");
  }
  std::shared_ptr<model::Range> rows(const std::string& numbers) override {
    return required<RangeAdapter>(host_.part("Rows").getObject("Item", {numbers}), "Rows");
  }
  int rowsCount() override { return host_.part("Rows").getLong("Count"); }
  std::shared_ptr<model::Range> usedRange() override {
    return required<RangeAdapter>(host_.getObject("UsedRange"), "UsedRange");
  }

  void doProtect(const model::ProtectOptions& o) override {
    host_.call("Protect", {},
               {{"AllowFormattingColumns", o.allowFormattingColumns},
                {"AllowFormattingRows", o.allowFormattingRows},
                {"AllowSorting", o.allowSorting},
                {"AllowFiltering", o.allowFiltering}});
  }
  void doUnprotect() override { host_.call("Unprotect"); }
  bool isProtected() override { return host_.getBool("ProtectContents"); }
  model::ProtectOptions protectOptions() override {
    const LateBound p = host_.part("Protection");
    model::ProtectOptions o;
    o.allowFiltering = p.getBool("AllowFiltering");
    o.allowFormattingColumns = p.getBool("AllowFormattingColumns");
    o.allowFormattingRows = p.getBool("AllowFormattingRows");
    o.allowSorting = p.getBool("AllowSorting");
    return o;
  }

  // A very hidden sheet (2) is hidden too.
  int visible() override {
    return host_.getLong("Visible") == model::kSheetVisible ? model::kSheetVisible : model::kSheetHidden;
  }
  void setVisible(int visible) override { host_.put("Visible", visible); }
  void select() override { host_.call("Select"); }

  std::shared_ptr<model::ChartObject> chartObject(int index) override {
    return required<ChartObjectAdapter>(host_.callObject("ChartObjects", {index}), "ChartObjects");
  }
  std::shared_ptr<model::ChartObject> chartObject(const std::string& name) override {
    return required<ChartObjectAdapter>(host_.callObject("ChartObjects", {name}), "ChartObjects");
  }
  std::shared_ptr<model::ListObject> listObject(int index) override {
    return required<ListObjectAdapter>(host_.part("ListObjects").getObject("Item", {index}), "ListObjects");
  }
  void addHyperlink(const model::Range& anchor, const std::string& address,
                    const std::string& textToDisplay) override {
    host_.part("Hyperlinks")
        .call("Add", {}, {{"Anchor", anchor}, {"Address", address}, {"TextToDisplay", textToDisplay}});
  }
  std::shared_ptr<model::Control> oleControl(const std::string& name) override {
    LateBound ole(host_.callObject("OLEObjects", {name}), "OLEObject");
    if (!ole.dispatch()) fail(ErrorNumber::ObjectRequired, "the host's OLEObjects(" + name + ") is Nothing");
    auto control = ole.getObject("Object");
    return required<ControlAdapter>(std::move(control), name, std::move(ole));
  }
};

std::shared_ptr<model::Worksheet> RangeAdapter::worksheet() {
  return required<WorksheetAdapter>(host_.getObject("Worksheet"), "Worksheet");
}

// The host's worksheet functions. It builds on LateBound alone, not on Adapter, and the
// application adapter owns it.
class WorksheetFunctionsAdapter final : public model::WorksheetFunctions {
 public:
  explicit WorksheetFunctionsAdapter(LateBound host) : host_(std::move(host)) {}
  double count(const model::Range& range) override { return number("Count", {range}); }
  // Counts cells that are not empty, texts included, whereas count() takes numbers only.
  double countA(const model::Range& range) override { return number("CountA", {range}); }
  // Without a number in the range the host answers 0, here and in max(), so count() is needed to
  // tell that from a real 0.
  double min(const model::Range& range) override { return number("Min", {range}); }
  double max(const model::Range& range) override { return number("Max", {range}); }
  // Rounds away from zero, and roundDown() towards it: with 0 digits, -2.1 gives -3 here and -2
  // there.
  double roundUp(double x, int digits) override { return number("RoundUp", {x, digits}); }
  double roundDown(double x, int digits) override { return number("RoundDown", {x, digits}); }
  Value transpose(const Value& array) override { return host_.call("Transpose", {array}); }

 private:
  // Functions with a numeric answer come through here; transpose() does not, as it returns an
  // array.
  double number(std::string_view function, Args args) { return toDouble(host_.call(function, args)); }
  LateBound host_;
};

class ApplicationAdapter final : public Adapter<model::Application> {
 public:
  // `workbook`: the workbook it was reached from, if any.
  ApplicationAdapter(ComPtr<IDispatch> d, std::shared_ptr<model::Workbook> workbook)
      : Adapter(std::move(d), "Application"), workbook_(std::move(workbook)) {}

  // The workbook this was reached from goes before the bound one, so with several workbooks open
  // the caller stays with its own.
  std::shared_ptr<model::Workbook> workbook() override {
    if (workbook_) return workbook_;
    if (binding().workbook) return binding().workbook;
    fail(ErrorNumber::ObjectRequired, "no workbook is bound");
  }
  std::shared_ptr<model::Worksheet> activeSheet() override {
    return required<WorksheetAdapter>(host_.getObject("ActiveSheet"), "ActiveSheet");
  }
  // The host looks in the active workbook, which need not be the one workbook() answers; range()
  // likewise means the active sheet.
  std::shared_ptr<model::Worksheet> sheet(const std::string& name) override {
    return required<WorksheetAdapter>(host_.getObject("Sheets", {name}), "Sheets");
  }
  std::shared_ptr<model::Range> range(const std::string& address) override {
    return required<RangeAdapter>(host_.getObject("Range", {address}), "Range");
  }
  std::shared_ptr<model::Range> activeCell() override {
    return required<RangeAdapter>(host_.getObject("ActiveCell"), "ActiveCell");
  }
  std::shared_ptr<model::Chart> activeChart() override {
    // Null while no chart is active.
    return orNull<ChartAdapter>(host_.getObject("ActiveChart"));
  }
  std::shared_ptr<model::Window> activeWindow() override {
    return required<WindowAdapter>(host_.getObject("ActiveWindow"), "ActiveWindow");
  }
  std::shared_ptr<model::Series> selectedSeries() override { return selectionOf<SeriesAdapter>("Series"); }
  std::shared_ptr<model::Range> selectedRange() override { return selectionOf<RangeAdapter>("Range"); }

  bool enableEvents() override { return host_.getBool("EnableEvents"); }
  void doSetEnableEvents(bool on) override { host_.put("EnableEvents", on); }
  bool screenUpdating() override { return host_.getBool("ScreenUpdating"); }
  void doSetScreenUpdating(bool on) override { host_.put("ScreenUpdating", on); }
  int calculation() override { return host_.getLong("Calculation"); }
  void doSetCalculation(int mode) override { host_.put("Calculation", mode); }
  void calculate() override { host_.call("Calculate"); }

  std::shared_ptr<model::Range> intersect(const model::Range& a, const model::Range& b) override {
    return orNull<RangeAdapter>(host_.callObject("Intersect", {a, b}));
  }
  model::WorksheetFunctions& doWorksheetFunction() override {
    functions_ = std::make_unique<WorksheetFunctionsAdapter>(host_.part("WorksheetFunction"));
    return *functions_;
  }
  std::shared_ptr<model::FileDialog> fileDialog(int type) override {
    return required<FileDialogAdapter>(host_.getObject("FileDialog", {type}), "FileDialog");
  }

  // Shows a message and answers with the button pressed. Buttons 36, for instance, is 4 (Yes and
  // No) plus 32 (question mark), and the answer is 6 or 7.
  int msgBox(const std::string& prompt, int buttons, const std::optional<std::string>& title) override {
    // A registered service takes over completely; the code below runs only without one.
    if (auto& box = binding().services.messageBox) return box(prompt, buttons, title);
    // A window handle is a Long, or a LongPtr that arrives as an exact Double.
    const auto owner = reinterpret_cast<HWND>(static_cast<intptr_t>(toDouble(host_.get("Hwnd"))));
    const std::u16string text = utf8ToUtf16(prompt);
    // Without a title the host's own name is the caption. Both texts are named variables because
    // their buffers must last through the call.
    const std::u16string caption = utf8ToUtf16(title ? *title : host_.getText("Name"));
    // The host's button and answer numbers are Win32's.
    const int answer = MessageBoxW(owner, reinterpret_cast<LPCWSTR>(text.c_str()),
                                   reinterpret_cast<LPCWSTR>(caption.c_str()), static_cast<UINT>(buttons));
    // 0 is no button but the system's sign that no box appeared, so it must not be returned as an
    // answer.
    if (answer == 0)
      fail(ErrorNumber::HostCall,
           "the message box could not be shown (" + std::to_string(GetLastError()) + ")");
    return answer;
  }

 private:
  template <class A>
  std::shared_ptr<A> selectionOf(std::string_view typeName) {
    auto d = host_.getObject("Selection");
    // The type name is compared before wrapping because a selection may be any sort of object.
    // Nothing selected and a selection of another type both give null.
    if (!d || hostTypeName(d.get()) != typeName) return nullptr;
    return std::make_shared<A>(std::move(d));
  }

  // The application holds the workbook but the workbook adapter does not hold the application, so
  // the two form no cycle.
  std::shared_ptr<model::Workbook> workbook_;
  std::unique_ptr<WorksheetFunctionsAdapter> functions_;
};

class WorkbookAdapter final : public Adapter<model::Workbook>,
                              public std::enable_shared_from_this<WorkbookAdapter> {
 public:
  explicit WorkbookAdapter(ComPtr<IDispatch> d) : Adapter(std::move(d), "Workbook") {}
  std::shared_ptr<model::Application> application() override {
    // shared_from_this() needs a shared_ptr that already owns this adapter, so create it with
    // make_shared, as adaptAs does.
    return required<ApplicationAdapter>(host_.getObject("Application"), "Application", shared_from_this());
  }
  std::string path() override { return host_.getText("Path"); }
  std::string name() override { return host_.getText("Name"); }
  // Worksheets leaves out chart sheets, which the application's Sheets includes.
  std::shared_ptr<model::Worksheet> worksheet(const std::string& name) override {
    return required<WorksheetAdapter>(host_.getObject("Worksheets", {name}), "Worksheets");
  }
  std::vector<std::shared_ptr<model::Worksheet>> worksheets() override {
    const LateBound all = host_.part("Worksheets");
    const int count = all.getLong("Count");
    std::vector<std::shared_ptr<model::Worksheet>> out;
    // The host's collections count from 1, so the last index is the count itself. The result
    // follows the tab order.
    for (int i = 1; i <= count; ++i)
      out.push_back(required<WorksheetAdapter>(all.getObject("Item", {i}), "Worksheets"));
    return out;
  }
};

}  // namespace

// Wraps a host object as the kind the caller names. The object's real type is not compared with
// it, so a wrong kind shows only when a member is used. Other has no adapter and gives null.
std::shared_ptr<model::Object> adaptAs(model::ObjectKind kind, ComPtr<IDispatch> d) {
  using K = model::ObjectKind;
  switch (kind) {
    case K::Application:
      // With no workbook of its own, the adapter answers with the bound one.
      return std::make_shared<ApplicationAdapter>(std::move(d), nullptr);
    case K::Workbook:
      return std::make_shared<WorkbookAdapter>(std::move(d));
    case K::Worksheet:
      return std::make_shared<WorksheetAdapter>(std::move(d));
    case K::Range:
      return std::make_shared<RangeAdapter>(std::move(d));
    case K::ChartObject:
      return std::make_shared<ChartObjectAdapter>(std::move(d));
    case K::Chart:
      return std::make_shared<ChartAdapter>(std::move(d));
    case K::Axis:
      return std::make_shared<AxisAdapter>(std::move(d));
    case K::Series:
      return std::make_shared<SeriesAdapter>(std::move(d));
    case K::LineFormat:
      return std::make_shared<LineFormatAdapter>(std::move(d));
    case K::ListObject:
      return std::make_shared<ListObjectAdapter>(std::move(d));
    case K::Validation:
      return std::make_shared<ValidationAdapter>(std::move(d));
    case K::Window:
      return std::make_shared<WindowAdapter>(std::move(d));
    case K::UserForm:
      // No type number is known here, so the adapter asks the form itself when it is needed.
      return std::make_shared<UserFormAdapter>(std::move(d), std::nullopt);
    case K::Control:
      return std::make_shared<ControlAdapter>(std::move(d));
    case K::FileDialog:
      return std::make_shared<FileDialogAdapter>(std::move(d));
    case K::Folder:
      return std::make_shared<FolderAdapter>(std::move(d));
    case K::ShellApplication:
      return std::make_shared<ShellApplicationAdapter>(std::move(d));
    case K::Other:
      break;
  }
  return nullptr;
}

// For a form made by its type number: keeping that number spares the adapter from finding it out
// from the object.
std::shared_ptr<model::UserForm> adaptUserForm(ComPtr<IDispatch> d, int objectType) {
  return std::make_shared<UserFormAdapter>(std::move(d), objectType);
}

}  // namespace vel::automation
