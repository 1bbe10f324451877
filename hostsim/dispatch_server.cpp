#include "hostsim/dispatch_server.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/automation/com_ptr.h"
#include "host/automation/variant.h"
#include "host/runtime/convert.h"
#include "host/runtime/failure.h"
#include "host/runtime/utf16.h"
#include "hostsim/charts.h"
#include "hostsim/forms.h"
#include "hostsim/new_objects.h"
#include "hostsim/scripted_user.h"
#include "hostsim/workbook.h"

namespace vel::hostsim::dispatch {

namespace {

using automation::ComPtr;
using model::ObjectKind;

// Answered by QueryInterface of the server's own objects only, with the
// object itself: how an object handed back is told from a foreign one.
// {5b8f3c1e-9a47-4d2b-b6e1-0c7d2f4a9e83}
const IID kServedIid = {0x5b8f3c1e, 0x9a47, 0x4d2b, {0xb6, 0xe1, 0x0c, 0x7d, 0x2f, 0x4a, 0x9e, 0x83}};

long liveCount = 0;
long callCount = 0;  // every call of the server's COM objects' own methods

// ---- calls ------------------------------------------------------------------------

// An argument that cannot be what the member needs, or one that is missing.
struct ArgumentMismatch {
  // The parameter's index in the member's list, or kPut; `invoke` maps it back to the caller's
  // rgvarg slot for puArgErr.
  std::size_t param;
};
// Thrown when a handler reads a parameter that was not given; `invoke` answers it with
// DISP_E_BADPARAMCOUNT.
struct ArgumentMissing {};

// The index that stands for the value of a property put. It is the largest size_t, so it can't be
// a real parameter index, and it must be tested for before args_ is indexed.
constexpr std::size_t kPut = static_cast<std::size_t>(-1);

// One Invoke as a member sees it: its object, the arguments by parameter
// (positional or named), the value of a property put.
class Call {
 public:
  // `params` is the length of the member's parameter list. Each slot starts empty, and a parameter
  // the caller leaves out stays that way.
  Call(std::shared_ptr<model::Object> self, std::size_t params) : self_(std::move(self)), args_(params) {}

  // The cast is unchecked: the table that names T has to be the one kindOf pairs with that class.
  // A handler of a helper's table asks for Part<T> here, or goes through `target`.
  template <class T>
  T& self() const {
    return static_cast<T&>(*self_);
  }
  // Casts unchecked like `self`, but shares ownership, so a helper built from it keeps the object
  // alive. It does not look through a Part and suits only members of directly served objects.
  template <class T>
  std::shared_ptr<T> shared() const {
    return std::static_pointer_cast<T>(self_);
  }

  void set(std::size_t param, Value v) { (param == kPut ? put_ : args_.at(param)) = std::move(v); }
  bool has(std::size_t i) const {
    return i == kPut ? put_.has_value() : i < args_.size() && args_[i].has_value();
  }
  const Value& value(std::size_t i) const {
    if (!has(i)) throw ArgumentMissing{};
    return i == kPut ? *put_ : *args_[i];
  }
  template <class F>
  auto convert(std::size_t i, F f) const {
    const Value& v = value(i);
    if (v.isObject() || v.isArray()) throw ArgumentMismatch{i};
    try {
      return f(v);
    } catch (const Failure&) {
      throw ArgumentMismatch{i};
    }
  }
  int integer(std::size_t i) const {
    return convert(i, [](const Value& v) { return static_cast<int>(toInt32(v)); });
  }
  double number(std::size_t i) const {
    return convert(i, [](const Value& v) { return toDouble(v); });
  }
  bool boolean(std::size_t i) const {
    return convert(
        i, [](const Value& v) { return v.type() == ValueType::Boolean ? v.rawBool() : toDouble(v) != 0; });
  }
  std::string text(std::size_t i) const {
    return convert(i, [](const Value& v) { return toText(v); });
  }
  std::vector<std::optional<Value>>& arguments() { return args_; }
  const std::optional<Value>& putValue() const { return put_; }
  template <class T>
  std::shared_ptr<T> object(std::size_t i, ObjectKind kind) const {
    const Value& v = value(i);
    auto o = v.isObject() ? model::tryAs<T>(v.rawObject(), kind) : nullptr;
    if (!o) throw ArgumentMismatch{i};
    return o;
  }

 private:
  std::shared_ptr<model::Object> self_;
  std::vector<std::optional<Value>> args_;
  std::optional<Value> put_;
};

using Handler = std::function<Value(Call&)>;

// One row of a member table. An empty `get` or `put` means that direction is not offered, and
// `invoke` then answers DISP_E_MEMBERNOTFOUND.
struct Member {
  Member(const wchar_t* n, std::vector<const wchar_t*> p, Handler g, Handler s = nullptr)
      : name(n), params(std::move(p)), get(std::move(g)), put(std::move(s)) {}
  // Only the pointer is kept, so the text has to outlive the table; the tables pass string
  // literals.
  const wchar_t* name;
  std::vector<const wchar_t*> params;
  Handler get;  // property get or method
  Handler put;  // property put
};

// A member's position in `members` plus one is its DISPID, and the address of the Kind is part of
// the registry key. The tables are therefore referred to and not copied, and two kinds may share a
// type name, as the several "Range" tables do.
struct Kind {
  const wchar_t* typeName;
  std::vector<Member> members;
};

Value object(std::shared_ptr<model::Object> o) { return Value::object(std::move(o)); }
Value integer(int i) { return Value::longValue(i); }
Value boolean(bool b) { return Value::boolean(b); }
Value text(std::string s) { return Value::text(std::move(s)); }

// ---- helper objects --------------------------------------------------------------

// A helper's state: the kind it is served as and the object it belongs to.
struct PartBase : model::Object {
  // Keeps a reference, so `k` must live as long as the helper; the tables have static storage.
  explicit PartBase(const Kind& k) : kind(k) {}
  // Answering Other sends kindOf to its last case, which finds the helper's table through `kind`.
  ObjectKind objectKind() const override { return ObjectKind::Other; }
  const Kind& kind;
};

// Owns its model object, so a caller may hold a Font after letting go of the Range it came from.
// `part` makes a new one at each call, so reading the same property twice gives two distinct COM
// objects.
template <class T>
struct Part : PartBase {
  Part(const Kind& k, std::shared_ptr<T> o, int n) : PartBase(k), owner(std::move(o)), index(n) {}
  std::shared_ptr<T> owner;
  // Read only by the Border table; the other helpers leave it 0.
  int index;
};

// The sort settings of a list object, kept between Get Sort calls as the
// host keeps them with the table.
struct SortState : model::Object {
  ObjectKind objectKind() const override { return ObjectKind::Other; }
  // Weak because the states sit in a static map: a strong pointer would keep each sorted table
  // alive until the process ends.
  std::weak_ptr<model::ListObject> list;
  // Empty until SortFields.Add sets it, and again after SortFields.Clear; Sort.Apply fails while
  // it is empty.
  std::shared_ptr<model::Range> key;
  // Apply passes `order == 2` to the model's sort, so 2 gives true there and 1, the default, gives
  // false.
  int order = 1;
};

// Finds the settings by the table's address, creating them on first use, so separate reads of
// ListObject.Sort work on the same state.
std::shared_ptr<SortState> sortStateOf(const std::shared_ptr<model::ListObject>& list) {
  static std::map<const model::ListObject*, std::shared_ptr<SortState>> states;
  auto& s = states[list.get()];
  // A new table can get the address of one that was freed. The old entry's weak pointer then no
  // longer locks to this table, and a fresh state replaces it, so the new table does not inherit a
  // foreign sort key.
  if (!s || s->list.lock() != list) {
    s = std::make_shared<SortState>();
    s->list = list;
  }
  return s;
}

// A helper of `kind` over `o` (index: a Border's number).
template <class T>
Value part(const Kind& kind, std::shared_ptr<T> o, int index = 0) {
  // Refused here because `target` later dereferences the owner without a test; a null result from
  // oleControl, for example, stops at this line.
  if (!o) fail(ErrorNumber::HostCall, "no object");
  return Value::object(std::make_shared<Part<T>>(kind, std::move(o), index));
}

// Declared ahead because `serve` and the tables meet only further down, where kindOf can name
// every table.
const Kind& kindOf(const model::Object& o);

// ---- member builders ---------------------------------------------------------------

Value noValue() { return Value(); }

// The object a member acts on: the served object, or the one a helper
// belongs to.
template <class T>
T& target(Call& c) {
  // Lets one getter serve both cases: Range::rowsCount works on a Range itself and on the Rows
  // helper, a Part<Range>. The Part must be made for exactly T; when it isn't, the unchecked cast
  // below is taken, so a table's methods have to belong to the class its helper was built with.
  if (auto* p = dynamic_cast<Part<T>*>(&c.self<model::Object>())) return *p->owner;
  return c.self<T>();
}

// A member's argument or put value as the type its model call takes.
template <class A>
auto argument(Call& c, std::size_t i) {
  using D = std::remove_cvref_t<A>;
  // The branch is picked at compile time from the bare type, without const or reference. What is
  // none of the four named types is read as a 32-bit integer and cast, which covers the integer
  // types and enumerations.
  if constexpr (std::is_same_v<D, bool>)
    return c.boolean(i);
  else if constexpr (std::is_same_v<D, double>)
    return c.number(i);
  else if constexpr (std::is_same_v<D, std::string>)
    return c.text(i);
  else if constexpr (std::is_same_v<D, Value>)
    return c.value(i);
  else
    return static_cast<D>(c.integer(i));
}

// A model call's result as the host answers it.
template <class R>
Value answer(R r) {
  // bool has to be tested before is_integral_v, which holds for bool too; otherwise True would be
  // answered as the number 1. The last branch takes a shared pointer to a model object.
  if constexpr (std::is_same_v<R, bool>)
    return boolean(r);
  else if constexpr (std::is_same_v<R, double>)
    return Value::number(r);
  else if constexpr (std::is_same_v<R, std::string>)
    return text(std::move(r));
  else if constexpr (std::is_same_v<R, Value>)
    return r;
  else if constexpr (std::is_integral_v<R>)
    return integer(static_cast<int>(r));
  else
    return object(std::move(r));
}

// T is deduced from the method pointer, so it is the class that declares the method. A method
// inherited from a base would give the base as T, and `target` would then look for a Part of the
// base.
template <class T, class R>
Handler getter(R (T::*get)()) {
  return [get](Call& c) { return answer<R>((target<T>(c).*get)()); };
}
// The same for const methods; a pointer to a const method is a different type and does not match
// the overload above.
template <class T, class R>
Handler getter(R (T::*get)() const) {
  return [get](Call& c) { return answer<R>((target<T>(c).*get)()); };
}
// Reads the value under kPut, not parameter 0, so it belongs in the `put` place of a Member.
template <class T, class A>
Handler setter(void (T::*set)(A)) {
  return [set](Call& c) {
    (target<T>(c).*set)(argument<A>(c, kPut));
    return noValue();
  };
}
// A method of the model without arguments.
template <class T>
Handler action(void (T::*f)()) {
  // Arguments are never read. Members such as Merge or Unprotect list their parameters only so
  // that a call that passes them is accepted.
  return [f](Call& c) {
    (target<T>(c).*f)();
    return noValue();
  };
}
// A model call of one argument (a collection's Item, a method).
template <class T, class R, class A>
Handler with(R (T::*f)(A)) {
  // Parameter 0 is required: leaving it out throws ArgumentMissing. The test for void is needed
  // because `answer` can't take a void result.
  return [f](Call& c) {
    if constexpr (std::is_void_v<R>) {
      (target<T>(c).*f)(argument<A>(c, 0));
      return noValue();
    } else {
      return answer<R>((target<T>(c).*f)(argument<A>(c, 0)));
    }
  };
}
// Both parameters are required, and the method must return something, as there is no void branch
// here. A member with optional parameters needs a handler of its own.
template <class T, class R, class A, class B>
Handler with(R (T::*f)(A, B)) {
  return [f](Call& c) { return answer<R>((target<T>(c).*f)(argument<A>(c, 0), argument<B>(c, 1))); };
}
// A helper of `kind` over the member's object.
template <class T>
Handler helper(const Kind& kind) {
  // Only the table's address is taken here and its contents are read when a call comes, so a table
  // may name one that is defined further down and not yet constructed.
  return [&kind](Call& c) { return part(kind, c.shared<T>()); };
}
// A setting the stand-in takes and ignores (the sort's Header, MatchCase).
Handler ignored() {
  // Asks for the value but does not convert it, so a put is taken whatever type its value has.
  return [](Call& c) {
    c.value(kPut);
    return noValue();
  };
}

// Rows(5), Rows("14:20"), Columns(3), Columns("X:X").
std::string rowsText(const Value& v) {
  // Text is taken as a finished address and passed on unchanged; a number n becomes the span
  // "n:n", so 5 gives "5:5".
  if (v.isText()) return v.rawText();
  const int n = toInt32(v);
  return std::to_string(n) + ":" + std::to_string(n);
}

// Works like rowsText with the number turned into letters first, so 3 gives "C:C".
std::string columnsText(const Value& v) {
  if (v.isText()) return v.rawText();
  const std::string letters = columnLetters(toInt32(v));
  return letters + ":" + letters;
}

// A Range of the same sheet as `r`, `rows` x `columns` from its first cell.
std::shared_ptr<model::Range> resized(const model::Range& r, int rows, int columns) {
  // Only the first area counts; further areas of a multiple selection are dropped from the result.
  const hostsim::Range& h = hostRange(r);
  CellRect a = h.areas().front();
  if (rows < 1 || columns < 1) fail(ErrorNumber::HostCall, "Resize to no cells");
  // Both ends of the rectangle are inclusive: from row 14, a size of 3 rows gives bottom 16.
  a.bottom = a.top + rows - 1;
  a.right = a.left + columns - 1;
  // Growing moves only the far corner, so that is the cell to check against the sheet's limits;
  // the first cell is taken over unchanged.
  checkCell(a.bottom, a.right);
  return std::make_shared<hostsim::Range>(h.sharedSheet(), std::vector<CellRect>{a});
}

// ---- the member tables -----------------------------------------------------------

using model::Application, model::Workbook, model::Worksheet, model::Range, model::Validation,
    model::ChartObject, model::Chart, model::Axis, model::Series, model::LineFormat, model::ListObject,
    model::Window, model::UserForm, model::Control, model::FileDialog, model::Folder,
    model::WorksheetFunctions;

// The tables refer to each other in both directions, so the helpers' tables are declared before
// the first one that names them. Each is defined once below, in the same namespace.
extern const Kind kWorksheetFunction, kSheets, kSheetCells, kSheetRows, kSheetColumns, kProtection,
    kListObjects, kHyperlinks, kOleObject, kRangeCells, kRangeRows, kRangeColumns, kAreas, kInterior, kFont,
    kBorders, kBorder, kChartFormat, kColorFormat, kSort, kSortFields, kSelectedItems, kFolderItem, kControls;

const Kind kApplication{
    L"Application",
    {
        {L"ActiveSheet", {}, getter(&Application::activeSheet)},
        {L"Sheets", {L"Index"}, with(&Application::sheet)},
        {L"Range", {L"Cell1"}, with(&Application::range)},
        {L"ActiveCell", {}, getter(&Application::activeCell)},
        {L"ActiveChart", {}, getter(&Application::activeChart)},
        {L"ActiveWindow", {}, getter(&Application::activeWindow)},
        {L"Selection",
         {},
         [](Call& c) {
           auto& app = c.self<Application>();
           if (auto series = app.selectedSeries()) return object(series);
           return object(app.selectedRange());
         }},
        {L"EnableEvents",
         {},
         getter(&Application::enableEvents),
         setter(&hostsim::Application::doSetEnableEvents)},
        {L"ScreenUpdating",
         {},
         getter(&Application::screenUpdating),
         setter(&hostsim::Application::doSetScreenUpdating)},
        {L"Calculation",
         {},
         getter(&Application::calculation),
         setter(&hostsim::Application::doSetCalculation)},
        {L"Calculate", {}, action(&Application::calculate)},
        {L"Intersect",
         {L"Arg1", L"Arg2"},
         [](Call& c) {
           auto a = c.object<Range>(0, ObjectKind::Range);
           auto b = c.object<Range>(1, ObjectKind::Range);
           return object(c.self<Application>().intersect(*a, *b));
         }},
        {L"WorksheetFunction", {}, helper<Application>(kWorksheetFunction)},
        {L"FileDialog", {L"FileDialogType"}, with(&Application::fileDialog)},
    }};

// A worksheet function of one range.
Handler ofRange(double (WorksheetFunctions::*f)(const Range&)) {
  // The object behind these members is a Part<Application>, so the function object is fetched from
  // the application at each call. The argument has to be a Range; a plain number or an array gives
  // a type mismatch.
  return [f](Call& c) {
    auto& functions = target<Application>(c).worksheetFunction();
    return Value::number((functions.*f)(*c.object<Range>(0, ObjectKind::Range)));
  };
}
// The second argument goes through toInt32 and the first stays a double.
Handler rounding(double (WorksheetFunctions::*f)(double, int)) {
  return [f](Call& c) {
    auto& functions = target<Application>(c).worksheetFunction();
    return Value::number((functions.*f)(c.number(0), c.integer(1)));
  };
}

// Transpose hands its argument over unconverted, because the integer, number and text readers of
// Call would refuse an array.
const Kind kWorksheetFunction{
    L"WorksheetFunction",
    {
        {L"Count", {L"Arg1"}, ofRange(&WorksheetFunctions::count)},
        {L"CountA", {L"Arg1"}, ofRange(&WorksheetFunctions::countA)},
        {L"Min", {L"Arg1"}, ofRange(&WorksheetFunctions::min)},
        {L"Max", {L"Arg1"}, ofRange(&WorksheetFunctions::max)},
        {L"RoundUp", {L"Arg1", L"Arg2"}, rounding(&WorksheetFunctions::roundUp)},
        {L"RoundDown", {L"Arg1", L"Arg2"}, rounding(&WorksheetFunctions::roundDown)},
        {L"Transpose",
         {L"Arg1"},
         [](Call& c) { return target<Application>(c).worksheetFunction().transpose(c.value(0)); }},
    }};

const Kind kWorkbook{L"Workbook",
                     {
                         {L"Application", {}, getter(&Workbook::application)},
                         {L"Path", {}, getter(&Workbook::path)},
                         {L"Name", {}, getter(&Workbook::name)},
                         {L"Worksheets",
                          {L"Index"},
                          [](Call& c) {
                            // Without an index the answer is the collection itself, as a helper
                            // over the workbook that offers Count and Item.
                            if (!c.has(0)) return part(kSheets, c.shared<Workbook>());
                            return object(c.self<Workbook>().worksheet(c.text(0)));
                          }},
                     }};

const Kind kSheets{
    L"Sheets",
    {
        {L"Count",
         {},
         [](Call& c) { return integer(static_cast<int>(target<Workbook>(c).worksheets().size())); }},
        {L"Item",
         {L"Index"},
         [](Call& c) {
           auto& book = target<Workbook>(c);
           // Text selects by sheet name; other values are read as a position.
           if (c.value(0).isText()) return object(book.worksheet(c.text(0)));
           const auto all = book.worksheets();
           const int i = c.integer(0);
           // Positions count from 1, so Item(1) is all[0]. The check has to come first because the
           // vector's operator[] does none.
           if (i < 1 || i > static_cast<int>(all.size()))
             fail(ErrorNumber::HostCall, "no sheet " + std::to_string(i));
           return object(all[static_cast<std::size_t>(i - 1)]);
         }},
    }};

const Kind kWorksheet{
    L"Worksheet",
    {
        {L"Name", {}, getter(&Worksheet::name)},
        {L"Range",
         {L"Cell1", L"Cell2"},
         [](Call& c) {
           auto& sheet = c.self<Worksheet>();
           if (!c.has(1)) return object(sheet.range(c.text(0)));
           return object(
               sheet.range(*c.object<Range>(0, ObjectKind::Range), *c.object<Range>(1, ObjectKind::Range)));
         }},
        {L"Cells", {}, helper<Worksheet>(kSheetCells)},
        {L"Columns", {}, helper<Worksheet>(kSheetColumns)},
        {L"Rows", {}, helper<Worksheet>(kSheetRows)},
        {L"UsedRange", {}, getter(&Worksheet::usedRange)},
        {L"Protect",
         {L"Password", L"DrawingObjects", L"Contents", L"Scenarios", L"UserInterfaceOnly",
          L"AllowFormattingCells", L"AllowFormattingColumns", L"AllowFormattingRows",
          L"AllowInsertingColumns", L"AllowInsertingRows", L"AllowInsertingHyperlinks",
          L"AllowDeletingColumns", L"AllowDeletingRows", L"AllowSorting", L"AllowFiltering",
          L"AllowUsingPivotTables"},
         [](Call& c) {
           auto flag = [&](std::size_t i) { return c.has(i) && c.boolean(i); };
           model::ProtectOptions o;
           o.allowFormattingColumns = flag(6);
           o.allowFormattingRows = flag(7);
           o.allowSorting = flag(13);
           o.allowFiltering = flag(14);
           c.self<hostsim::Worksheet>().doProtect(o);
           return noValue();
         }},
        {L"Unprotect", {L"Password"}, action(&hostsim::Worksheet::doUnprotect)},
        {L"ProtectContents", {}, getter(&Worksheet::isProtected)},
        {L"Protection", {}, helper<Worksheet>(kProtection)},
        {L"Visible",
         {},
         getter(&Worksheet::visible),
         [](Call& c) {
           const Value& v = c.value(kPut);
           c.self<Worksheet>().setVisible(v.type() == ValueType::Boolean ? (v.rawBool() ? -1 : 0)
                                                                         : c.integer(kPut));
           return noValue();
         }},
        {L"Select", {L"Replace"}, action(&Worksheet::select)},
        {L"ChartObjects",
         {L"Index"},
         [](Call& c) {
           auto& sheet = c.self<Worksheet>();
           if (c.value(0).isText()) return object(sheet.chartObject(c.text(0)));
           return object(sheet.chartObject(c.integer(0)));
         }},
        {L"ListObjects", {}, helper<Worksheet>(kListObjects)},
        {L"Hyperlinks", {}, helper<Worksheet>(kHyperlinks)},
        {L"OLEObjects",
         {L"Index"},
         [](Call& c) { return part(kOleObject, c.self<Worksheet>().oleControl(c.text(0))); }},
    }};

// Cells takes no arguments of its own; row and column go to the Item of the helper it answers. As
// Item is also the default member, a call on DISPID_VALUE reaches it too. The type name stays
// "Range", though only Item is offered.
const Kind kSheetCells{L"Range", {{L"Item", {L"RowIndex", L"ColumnIndex"}, with(&Worksheet::cells)}}};
const Kind kSheetRows{L"Range",
                      {{L"Item",
                        {L"RowIndex"},
                        [](Call& c) { return object(target<Worksheet>(c).rows(rowsText(c.value(0)))); }},
                       {L"Count", {}, getter(&Worksheet::rowsCount)}}};
// The single Item accepts a column number or a span such as "X:X", which columnsText brings to one
// form.
const Kind kSheetColumns{L"Range", {{L"Item", {L"ColumnIndex"}, [](Call& c) {
                                       return object(target<Worksheet>(c).columns(columnsText(c.value(0))));
                                     }}}};

// A flag of the sheet's protection.
Handler protection(bool model::ProtectOptions::*flag) {
  // The flag is a pointer to a member of ProtectOptions. The options are fetched from the sheet at
  // each read, so a Protection object held by the caller shows later changes.
  return [flag](Call& c) { return boolean(target<Worksheet>(c).protectOptions().*flag); };
}

const Kind kProtection{
    L"Protection",
    {
        {L"AllowFiltering", {}, protection(&model::ProtectOptions::allowFiltering)},
        {L"AllowFormattingColumns", {}, protection(&model::ProtectOptions::allowFormattingColumns)},
        {L"AllowFormattingRows", {}, protection(&model::ProtectOptions::allowFormattingRows)},
        {L"AllowSorting", {}, protection(&model::ProtectOptions::allowSorting)},
    }};

const Kind kListObjects{L"ListObjects", {{L"Item", {L"Index"}, with(&Worksheet::listObject)}}};

const Kind kHyperlinks{
    L"Hyperlinks",
    {{L"Add", {L"Anchor", L"Address", L"SubAddress", L"ScreenTip", L"TextToDisplay"}, [](Call& c) {
        auto anchor = c.object<Range>(0, ObjectKind::Range);
        // When TextToDisplay is left out the address itself is displayed. SubAddress and ScreenTip
        // are accepted but not read.
        target<Worksheet>(c).addHyperlink(*anchor, c.text(1), c.has(4) ? c.text(4) : c.text(1));
        return noValue();
      }}}};

const Kind kOleObject{L"OLEObject",
                      {{L"Object", {}, [](Call& c) { return object(c.self<Part<Control>>().owner); }},
                       {L"Name", {}, getter(&Control::name)},
                       {L"Visible", {}, getter(&Control::visible), setter(&Control::setVisible)}}};

// Members with nullptr as getter, such as RowHeight or NumberFormat, can only be set; reading them
// gives DISP_E_MEMBERNOTFOUND. The parameters of Address and Value are there so that calls naming
// them are accepted, but the getters do not read them.
const Kind kRange{
    L"Range",
    {
        {L"Worksheet", {}, getter(&Range::worksheet)},
        {L"Row", {}, getter(&Range::row)},
        {L"Column", {}, getter(&Range::column)},
        {L"Rows", {}, helper<Range>(kRangeRows)},
        {L"Columns", {}, helper<Range>(kRangeColumns)},
        {L"Areas", {}, helper<Range>(kAreas)},
        {L"Address",
         {L"RowAbsolute", L"ColumnAbsolute", L"ReferenceStyle", L"External", L"RelativeTo"},
         getter(&Range::address)},
        {L"Value", {L"RangeValueDataType"}, getter(&Range::value), setter(&Range::setValue)},
        {L"ClearContents", {}, action(&Range::clearContents)},
        {L"ClearFormats", {}, action(&Range::clearFormats)},
        {L"Cells", {}, helper<Range>(kRangeCells)},
        {L"Offset",
         {L"RowOffset", L"ColumnOffset"},
         [](Call& c) {
           // An offset left out is 0, so giving only ColumnOffset stays in the same row.
           return object(c.self<Range>().offset(c.has(0) ? c.integer(0) : 0, c.has(1) ? c.integer(1) : 0));
         }},
        {L"End",
         {L"Direction"},
         [](Call& c) {
           // The value of xlUp, the one direction the model has a method for; others fail loudly
           // instead of giving a wrong cell.
           constexpr int kUp = -4162;
           if (c.integer(0) != kUp) fail(ErrorNumber::HostCall, "End other than xlUp is not served");
           return object(c.self<Range>().endUp());
         }},
        {L"Resize",
         {L"RowSize", L"ColumnSize"},
         [](Call& c) {
           auto& r = c.self<Range>();
           // A size left out keeps the range's own: on 5 rows by 2 columns, giving only ColumnSize
           // 3 makes 5 by 3.
           return object(resized(r, c.has(0) ? c.integer(0) : r.rowsCount(),
                                 c.has(1) ? c.integer(1) : r.columnsCount()));
         }},
        {L"Select", {}, action(&Range::select)},
        {L"Merge", {L"Across"}, action(&Range::merge)},
        {L"HorizontalAlignment", {}, nullptr, setter(&Range::setHorizontalAlignment)},
        {L"Locked", {}, getter(&Range::locked), setter(&Range::setLocked)},
        {L"ColumnWidth", {}, getter(&Range::columnWidth), setter(&Range::setColumnWidth)},
        {L"RowHeight", {}, nullptr, setter(&Range::setRowHeight)},
        {L"NumberFormat", {}, nullptr, setter(&Range::setNumberFormat)},
        {L"NumberFormatLocal", {}, nullptr, setter(&Range::setNumberFormatLocal)},
        {L"ShrinkToFit", {}, nullptr, setter(&Range::setShrinkToFit)},
        {L"Interior", {}, helper<Range>(kInterior)},
        {L"Font", {}, helper<Range>(kFont)},
        {L"Borders", {}, helper<Range>(kBorders)},
        {L"Validation", {}, getter(&Range::validation)},
    }};

const Kind kRangeCells{L"Range", {{L"Item", {L"RowIndex", L"ColumnIndex"}, with(&Range::cells)}}};
const Kind kRangeRows{L"Range", {{L"Count", {}, getter(&Range::rowsCount)}}};
const Kind kRangeColumns{L"Range", {{L"Count", {}, getter(&Range::columnsCount)}}};
const Kind kAreas{L"Areas",
                  {{L"Count", {}, getter(&Range::areasCount)}, {L"Item", {L"Index"}, with(&Range::area)}}};
// The helper holds the Range itself, so setting Color on an Interior kept by the caller still
// changes the cells. Font works the same way.
const Kind kInterior{L"Interior",
                     {{L"Color", {}, getter(&Range::interiorColor), setter(&Range::setInteriorColor)}}};
const Kind kFont{L"Font", {{L"Color", {}, getter(&Range::fontColor), setter(&Range::setFontColor)}}};
const Kind kBorders{L"Borders", {{L"Item", {L"Index"}, [](Call& c) {
                                    // Passes on the Range inside the Borders helper, not the
                                    // helper, so that Border is again a Part<Range>. The requested
                                    // border number travels along as its index.
                                    return part(kBorder, c.self<Part<Range>>().owner, c.integer(0));
                                  }}}};
const Kind kBorder{L"Border", {{L"LineStyle", {}, nullptr, [](Call& c) {
                                  // Reads the Part directly and not through `target`, because the
                                  // border number is needed as well as the range.
                                  auto& p = c.self<Part<Range>>();
                                  p.owner->setBorderLineStyle(p.index, c.integer(kPut));
                                  return noValue();
                                }}}};

const Kind kValidation{L"Validation",
                       {
                           {L"Delete", {}, action(&Validation::remove)},
                           {L"Add",
                            {L"Type", L"AlertStyle", L"Operator", L"Formula1", L"Formula2"},
                            [](Call& c) {
                              // Type is the only required parameter. AlertStyle and Operator
                              // default to 1 and Formula1 to an empty text; Formula2 is accepted
                              // but not read.
                              c.self<Validation>().add(c.integer(0), c.has(1) ? c.integer(1) : 1,
                                                       c.has(2) ? c.integer(2) : 1,
                                                       c.has(3) ? c.text(3) : "");
                              return noValue();
                            }},
                           {L"IgnoreBlank", {}, nullptr, setter(&Validation::setIgnoreBlank)},
                           {L"InCellDropdown", {}, nullptr, setter(&Validation::setInCellDropdown)},
                           {L"InputTitle", {}, nullptr, setter(&Validation::setInputTitle)},
                           {L"ErrorTitle", {}, nullptr, setter(&Validation::setErrorTitle)},
                           {L"InputMessage", {}, nullptr, setter(&Validation::setInputMessage)},
                           {L"ErrorMessage", {}, nullptr, setter(&Validation::setErrorMessage)},
                           {L"IMEMode", {}, nullptr, setter(&Validation::setImeMode)},
                           {L"ShowInput", {}, nullptr, setter(&Validation::setShowInput)},
                           {L"ShowError", {}, nullptr, setter(&Validation::setShowError)},
                       }};

const Kind kChartObject{L"ChartObject",
                        {{L"Name", {}, getter(&ChartObject::name)},
                         {L"Chart", {}, getter(&ChartObject::chart)},
                         {L"Activate", {}, action(&ChartObject::activate)}}};

const Kind kChart{L"Chart",
                  {{L"Axes", {L"Type", L"AxisGroup"}, with(&Chart::axis)},
                   {L"FullSeriesCollection", {L"Index"}, with(&Chart::fullSeries)}}};

const Kind kAxis{L"Axis",
                 {{L"MinimumScale", {}, getter(&Axis::minimumScale), setter(&Axis::setMinimumScale)},
                  {L"MaximumScale", {}, getter(&Axis::maximumScale), setter(&Axis::setMaximumScale)},
                  {L"MajorUnit", {}, getter(&Axis::majorUnit), setter(&Axis::setMajorUnit)}}};

// The path to a line's colour alternates helpers and model objects: Format is a helper over the
// series, its Line is the model's LineFormat, and ForeColor is a helper over that.
const Kind kSeries{L"Series",
                   {{L"Format", {}, helper<Series>(kChartFormat)}, {L"Select", {}, action(&Series::select)}}};
const Kind kChartFormat{L"ChartFormat", {{L"Line", {}, getter(&Series::line)}}};

const Kind kLineFormat{L"LineFormat",
                       {
                           {L"Weight", {}, getter(&LineFormat::weight), setter(&LineFormat::setWeight)},
                           {L"ForeColor", {}, helper<LineFormat>(kColorFormat)},
                           {L"DashStyle", {}, nullptr, setter(&LineFormat::setDashStyle)},
                           {L"Visible", {}, nullptr, setter(&LineFormat::setVisible)},
                       }};
// Both colour members are setters of the LineFormat behind the helper and can't be read back.
const Kind kColorFormat{L"ColorFormat",
                        {{L"ObjectThemeColor", {}, nullptr, setter(&LineFormat::setForeColorTheme)},
                         {L"RGB", {}, nullptr, setter(&LineFormat::setForeColorRgb)}}};

const Kind kListObject{
    L"ListObject",
    {
        {L"Name", {}, getter(&ListObject::name)},
        {L"DataBodyRange", {}, getter(&ListObject::dataBodyRange)},
        {L"HeaderRowRange", {}, getter(&ListObject::headerRowRange)},
        {L"Resize",
         {L"Range"},
         [](Call& c) {
           // The table's new range, header row included, from the header's first cell.
           auto to = c.object<Range>(0, ObjectKind::Range);
           auto& list = c.self<ListObject>();
           auto header = list.headerRowRange();
           // The table may only change its number of rows: the new range has to start at the
           // header's first cell, keep its width and leave at least one row under the header.
           if (to->row() != header->row() || to->column() != header->column() ||
               to->columnsCount() != header->columnsCount() || to->rowsCount() < 2)
             fail(ErrorNumber::HostCall,
                  "Resize to " + to->address() + " does not keep the header " + header->address());
           // The range counts the header row and resizeRows takes the rows below it: a range of 10
           // rows gives 9.
           list.resizeRows(to->rowsCount() - 1);
           return noValue();
         }},
        {L"Sort", {}, [](Call& c) { return part(kSort, sortStateOf(c.shared<ListObject>())); }},
    }};

// The expected order is SortFields.Clear, SortFields.Add, then Apply. Header and MatchCase may be
// set at any point, as they have no effect.
const Kind kSort{
    L"Sort",
    {{L"SortFields", {}, [](Call& c) { return part(kSortFields, c.self<Part<SortState>>().owner); }},
     {L"Header", {}, nullptr, ignored()},
     {L"MatchCase", {}, nullptr, ignored()},
     {L"Apply", {}, [](Call& c) {
        SortState& s = target<SortState>(c);
        // The state doesn't own its table, so the table may be gone by now; that case and a
        // missing key are refused with the same error.
        auto l = s.list.lock();
        if (!l || !s.key) fail(ErrorNumber::HostCall, "Sort.Apply without a sort field");
        l->sort(*s.key, s.order == 2);
        return noValue();
      }}}};

const Kind kSortFields{L"SortFields",
                       {{L"Clear",
                         {},
                         [](Call& c) {
                           // Drops the key only; the order keeps its last value, which does no
                           // harm because the next Add sets it again.
                           target<SortState>(c).key.reset();
                           return noValue();
                         }},
                        {L"Add", {L"Key", L"SortOn", L"Order", L"CustomOrder", L"DataOption"}, [](Call& c) {
                           SortState& s = target<SortState>(c);
                           // Replaces the earlier key, so there is one sort level and the last Add
                           // wins. The key's range is kept alive until Clear or the next Add.
                           s.key = c.object<Range>(0, ObjectKind::Range);
                           // Index 2 is Order; SortOn, CustomOrder and DataOption are accepted but
                           // not read.
                           s.order = c.has(2) ? c.integer(2) : 1;
                           return noValue();
                         }}}};

const Kind kWindow{L"Window",
                   {
                       {L"Zoom",
                        {},
                        nullptr,
                        [](Call& c) {
                          if (!c.boolean(kPut))
                            fail(ErrorNumber::HostCall, "Zoom other than True is not served");
                          c.self<Window>().zoomToSelection();
                          return noValue();
                        }},
                       {L"ScrollRow", {}, getter(&Window::scrollRow), setter(&Window::setScrollRow)},
                       {L"ScrollColumn", {}, getter(&Window::scrollColumn), setter(&Window::setScrollColumn)},
                       {L"SmallScroll",
                        {L"Down", L"Up", L"ToRight", L"ToLeft"},
                        [](Call& c) {
                          // A direction left out scrolls by 0. The four numbers are passed in the
                          // order of the parameter list.
                          auto n = [&](std::size_t i) { return c.has(i) ? c.integer(i) : 0; };
                          c.self<Window>().smallScroll(n(0), n(1), n(2), n(3));
                          return noValue();
                        }},
                   }};

const Kind kUserForm{L"UserForm",
                     {
                         {L"Show",
                          {L"Modal"},
                          [](Call& c) {
                            // Without the argument the form is shown with 1, the value of vbModal.
                            c.self<UserForm>().show(c.has(0) ? c.integer(0) : 1);
                            return noValue();
                          }},
                         {L"Hide", {}, action(&UserForm::hide)},
                         {L"Visible", {}, getter(&UserForm::visible)},
                         {L"Controls", {}, helper<UserForm>(kControls)},
                         {L"Caption", {}, getter(&UserForm::caption), setter(&UserForm::setCaption)},
                         {L"BackColor", {}, getter(&UserForm::backColor), setter(&UserForm::setBackColor)},
                     }};
const Kind kControls{L"Controls", {{L"Item", {L"Index"}, with(&UserForm::control)}}};

// Text and Value share the same accessors, so setting one is seen through the other. BackColor can
// only be set.
const Kind kControl{L"Control",
                    {
                        {L"Name", {}, getter(&Control::name)},
                        {L"Value", {}, getter(&Control::value), setter(&Control::setValue)},
                        {L"Text", {}, getter(&Control::value), setter(&Control::setValue)},
                        {L"ListIndex", {}, getter(&Control::listIndex), setter(&Control::setListIndex)},
                        {L"AddItem", {L"Item", L"Index"}, with(&Control::addItem)},
                        {L"Clear", {}, action(&Control::clear)},
                        {L"Caption", {}, getter(&Control::caption), setter(&Control::setCaption)},
                        {L"Visible", {}, getter(&Control::visible), setter(&Control::setVisible)},
                        {L"Enabled", {}, getter(&Control::enabled), setter(&Control::setEnabled)},
                        {L"BackColor", {}, nullptr, setter(&Control::setBackColor)},
                        {L"GroupName", {}, getter(&Control::groupName), setter(&Control::setGroupName)},
                    }};

bool sameName(const wchar_t* a, const wchar_t* b);

// The controls per class, with the members each class of the host's forms
// has: a Label has no Value, a TextBox no Caption or list, a ComboBox or
// ListBox no Caption, a CheckBox no GroupName (an OptionButton's only), a
// CommandButton no list (nor the Value the library never reads of one). Name and Visible
// come from the control's container (a dialog's); a control embedded in a
// sheet, as the host serves it through OLEObject.Object, has its Visible on
// its OLEObject instead.
Kind withMembers(const Kind& kind, std::initializer_list<const wchar_t*> names) {
  Kind out{kind.typeName, {}};
  for (const Member& m : kind.members)
    for (const wchar_t* name : names)
      if (sameName(m.name, name)) out.members.push_back(m);
  return out;
}
const Kind kLabelControl = withMembers(kControl, {L"Name", L"Visible", L"Caption", L"Enabled", L"BackColor"});
const Kind kTextBoxControl =
    withMembers(kControl, {L"Name", L"Visible", L"Value", L"Text", L"Enabled", L"BackColor"});
const Kind kListControl = withMembers(kControl, {L"Name", L"Visible", L"Value", L"Text", L"ListIndex", L"AddItem",
                                                 L"Clear", L"Enabled", L"BackColor"});
const Kind kCheckControl =
    withMembers(kControl, {L"Name", L"Visible", L"Value", L"Caption", L"Enabled", L"BackColor"});
const Kind kOptionControl = withMembers(
    kControl, {L"Name", L"Visible", L"Value", L"Caption", L"Enabled", L"BackColor", L"GroupName"});
const Kind kButtonControl = withMembers(kControl, {L"Name", L"Visible", L"Caption", L"Enabled", L"BackColor"});
const Kind kEmbeddedButton = withMembers(kControl, {L"Name", L"Caption", L"Enabled", L"BackColor"});

const Kind& controlKind(const ScriptedControl& c) {
  if (c.onSheet) return kEmbeddedButton;
  switch (c.kind()) {
    case ControlKind::Label:
      return kLabelControl;
    case ControlKind::TextBox:
      return kTextBoxControl;
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
      return kListControl;
    case ControlKind::CheckBox:
      return kCheckControl;
    case ControlKind::OptionButton:
      return kOptionControl;
    case ControlKind::CommandButton:
      return kButtonControl;
    case ControlKind::Other:
      break;
  }
  return kControl;
}

// Show is a method served through `getter`, which works because `invoke` sends method calls and
// property gets to the same handler. SelectedItems reads from the same dialog object, so it
// reflects that dialog's state at the time of the call.
const Kind kFileDialog{L"FileDialog",
                       {
                           {L"InitialFileName", {}, nullptr, setter(&FileDialog::setInitialFileName)},
                           {L"Title", {}, nullptr, setter(&FileDialog::setTitle)},
                           {L"Show", {}, getter(&FileDialog::show)},
                           {L"SelectedItems", {}, helper<FileDialog>(kSelectedItems)},
                       }};
const Kind kSelectedItems{L"FileDialogSelectedItems",
                          {{L"Count", {}, getter(&FileDialog::selectedCount)},
                           {L"Item", {L"Index"}, with(&FileDialog::selectedItem)}}};

const Kind kShell{L"Shell",
                  {{L"BrowseForFolder", {L"Hwnd", L"Title", L"Options", L"RootFolder"}, [](Call& c) {
                      // The window handle, title and options are required; a root folder left out
                      // becomes an empty text, and one that is given has to convert to text.
                      return object(c.self<model::ShellApplication>().browseForFolder(
                          c.integer(0), c.text(1), c.integer(2), c.has(3) ? c.text(3) : ""));
                    }}}};
const Kind kFolder{L"Folder", {{L"Self", {}, helper<Folder>(kFolderItem)}}};
const Kind kFolderItem{L"FolderItem", {{L"Path", {}, getter(&Folder::selfPath)}}};

// The fallback for objects without a table: with no members, each name asked of it is unknown.
const Kind kOther{L"Object", {}};

std::wstring wide(const char* s) {
  const std::u16string w = utf8ToUtf16(s);
  return std::wstring(w.begin(), w.end());
}

// The member table of a class of ListedMembers, made at its first serving.
const Kind& listedKind(const ListedMembers& o) {
  struct Table {
    std::deque<std::wstring> names;  // what the Kind points into
    Kind kind;
  };
  static std::map<std::string, Table> tables;
  auto [it, made] = tables.try_emplace(o.typeName());
  Table& t = it->second;
  if (!made) return t.kind;
  auto name = [&t](const char* s) { return t.names.emplace_back(wide(s)).c_str(); };
  t.kind.typeName = name(o.typeName());
  const auto& members = o.members();
  for (std::size_t i = 0; i < members.size(); ++i) {
    std::vector<const wchar_t*> params;
    for (const char* p : members[i].params) params.push_back(name(p));
    auto run = [i](Call& c) {
      return c.self<ListedMembers>().invoke(i, c.arguments(), c.putValue());
    };
    t.kind.members.emplace_back(name(members[i].name), std::move(params), run, run);
  }
  return t.kind;
}

const Kind& kindOf(const model::Object& o) {
  switch (o.objectKind()) {
    case ObjectKind::Application:
      return kApplication;
    case ObjectKind::Workbook:
      return kWorkbook;
    case ObjectKind::Worksheet:
      return kWorksheet;
    case ObjectKind::Range:
      return kRange;
    case ObjectKind::ChartObject:
      return kChartObject;
    case ObjectKind::Chart:
      return kChart;
    case ObjectKind::Axis:
      return kAxis;
    case ObjectKind::Series:
      return kSeries;
    case ObjectKind::LineFormat:
      return kLineFormat;
    case ObjectKind::ListObject:
      return kListObject;
    case ObjectKind::Validation:
      return kValidation;
    case ObjectKind::Window:
      return kWindow;
    case ObjectKind::UserForm:
      return kUserForm;
    case ObjectKind::Control:
      if (const auto* c = dynamic_cast<const ScriptedControl*>(&o)) return controlKind(*c);
      return kControl;
    case ObjectKind::FileDialog:
      return kFileDialog;
    case ObjectKind::Folder:
      return kFolder;
    case ObjectKind::ShellApplication:
      return kShell;
    case ObjectKind::Other:
      if (const auto* p = dynamic_cast<const PartBase*>(&o)) return p->kind;
      if (const auto* l = dynamic_cast<const ListedMembers*>(&o)) return listedKind(*l);
      break;
  }
  return kOther;
}

// What GetDocumentation(MEMBERID_NIL) names: a dialog by its own name, a
// control by its kind, everything else by its kind's type name.
std::wstring typeNameOf(const model::Object& o, const Kind& kind) {
  std::string name;
  if (const auto* f = dynamic_cast<const ScriptedForm*>(&o)) name = f->name();
  if (const auto* c = dynamic_cast<const ScriptedControl*>(&o)) {
    // Indexed by the control's kind, so the order of the names has to follow the order of that
    // enumeration.
    static const char* const kNames[] = {"Label",    "TextBox",      "ComboBox",      "ListBox",
                                         "CheckBox", "OptionButton", "CommandButton", "Control"};
    name = kNames[static_cast<int>(c->kind())];
  }
  if (name.empty()) return kind.typeName;
  // wchar_t has 16 bits on Windows, so the UTF-16 units can be copied one by one.
  const std::u16string wide = utf8ToUtf16(name);
  return std::wstring(wide.begin(), wide.end());
}

// ---- COM objects -------------------------------------------------------------------

bool sameName(const wchar_t* a, const wchar_t* b) {
  // Compares without regard to case, as macro-language names do. The terminators take part: "Row"
  // and "Rows" differ where one ends and the other has an s.
  for (;; ++a, ++b) {
    if (std::towlower(*a) != std::towlower(*b)) return false;
    if (!*a) return true;
  }
}

// Gives a null BSTR when memory runs out; the caller owns the result.
BSTR wideBstr(const std::wstring& s) { return SysAllocStringLen(s.data(), static_cast<UINT>(s.size())); }

// Reference counting and QueryInterface of the server's COM objects, each
// counted among the live ones; `answers` names the interfaces besides
// IUnknown that the object is.
template <class Interface>
class ComObject : public Interface {
 public:
  ComObject() { ++liveCount; }
  virtual ~ComObject() { --liveCount; }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    ++callCount;
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !answers(riid)) return E_NOINTERFACE;
    *out = static_cast<Interface*>(this);
    this->AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    ++callCount;
    return ++refs_;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    ++callCount;
    const ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }

 protected:
  virtual bool answers(REFIID riid) const = 0;

 private:
  // Starts at 1: the creator already holds a reference and must release it without an AddRef of
  // its own.
  ULONG refs_ = 1;
};

// The type information of a served object: its name, nothing more.
class TypeInfo final : public ComObject<ITypeInfo> {
 public:
  explicit TypeInfo(std::wstring name) : name_(std::move(name)) {}

  HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc, DWORD* context,
                                             BSTR* helpFile) override {
    // Only the type itself is described; asking about a single member gives
    // TYPE_E_ELEMENTNOTFOUND.
    if (id != MEMBERID_NIL) return TYPE_E_ELEMENTNOTFOUND;
    if (doc) *doc = nullptr;
    if (context) *context = 0;
    if (helpFile) *helpFile = nullptr;
    // Each output is optional, and the name is allocated only when asked for.
    if (name) {
      *name = wideBstr(name_);
      if (!*name) return E_OUTOFMEMORY;
    }
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeComp**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT, FUNCDESC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetVarDesc(UINT, VARDESC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetNames(MEMBERID, BSTR*, UINT, UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT, HREFTYPE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT, INT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR*, UINT, MEMBERID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(PVOID, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AddressOfMember(MEMBERID, INVOKEKIND, PVOID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID, PVOID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMops(MEMBERID, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib**, UINT*) override { return E_NOTIMPL; }
  void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR*) override {}
  void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC*) override {}
  void STDMETHODCALLTYPE ReleaseVarDesc(VARDESC*) override {}

 private:
  bool answers(REFIID riid) const override { return IsEqualIID(riid, IID_ITypeInfo); }
  std::wstring name_;
};

class Served;
// The live served objects by what they serve, for one COM object per object.
std::map<std::pair<const model::Object*, const Kind*>, Served*>& registry() {
  // Holds plain pointers without a reference, so it keeps nothing alive; each Served enters and
  // removes itself. Through it the same object gets the same COM pointer while one is alive, which
  // is what identity comparisons by the caller depend on.
  static std::map<std::pair<const model::Object*, const Kind*>, Served*> r;
  return r;
}

void fillException(EXCEPINFO* info, const std::wstring& source, const char* what, HRESULT code = E_FAIL) {
  if (!info) return;
  *info = EXCEPINFO{};
  info->scode = code;
  info->bstrSource = wideBstr(source);
  try {
    info->bstrDescription = automation::toBstr(what);
  } catch (...) {
    info->bstrDescription = SysAllocString(L"the host call failed");
  }
}

class Served final : public ComObject<IDispatch> {
 public:
  // The type name is read from object_, as `o` has been moved from by then; object_ therefore has
  // to stay declared before typeName_. The name is fixed at this point and does not follow later
  // changes.
  Served(std::shared_ptr<model::Object> o, const Kind& kind)
      : object_(std::move(o)), kind_(kind), typeName_(typeNameOf(*object_, kind)) {
    registry()[{object_.get(), &kind_}] = this;
  }
  // The entry is erased while object_ still holds the model object, so its address can't be reused
  // under a stale entry.
  ~Served() override { registry().erase({object_.get(), &kind_}); }

  const std::shared_ptr<model::Object>& object() const { return object_; }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    try {
      *out = new TypeInfo(typeName_);
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    ++callCount;
    if (count == 0) return S_OK;
    if (!names || !ids) return E_POINTER;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    const Member* m = nullptr;
    for (std::size_t k = 0; k < kind_.members.size() && names[0]; ++k)
      if (sameName(kind_.members[k].name, names[0])) {
        m = &kind_.members[k];
        ids[0] = static_cast<DISPID>(k + 1);
      }
    if (!m) return DISP_E_UNKNOWNNAME;
    HRESULT hr = S_OK;
    for (UINT i = 1; i < count; ++i) {
      for (std::size_t p = 0; p < m->params.size() && names[i]; ++p)
        if (sameName(m->params[p], names[i])) ids[i] = static_cast<DISPID>(p);
      if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* info, UINT* argErr) override {
    // A handler may run the library, which may release what it holds of us.
    ++callCount;
    ComPtr<IDispatch> keep(this);
    try {
      return invoke(id, flags, params, result, info, argErr);
    } catch (...) {
      fillException(info, typeName_, "the host call failed");
      return DISP_E_EXCEPTION;
    }
  }

 private:
  bool answers(REFIID riid) const override {
    // Answering the private identifier is what lets servedObject recognise an object of this
    // server.
    return IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kServedIid);
  }

  const Member* member(DISPID id) const {
    if (id == DISPID_VALUE) {
      // The default member: Item of a collection, else Value.
      for (const wchar_t* name : {L"Item", L"Value"})
        for (const auto& m : kind_.members)
          if (sameName(m.name, name)) return &m;
      return nullptr;
    }
    // The reverse of GetIDsOfNames: id 1 is the first row of the table.
    if (id < 1 || static_cast<std::size_t>(id) > kind_.members.size()) return nullptr;
    return &kind_.members[static_cast<std::size_t>(id - 1)];
  }

  HRESULT invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info, UINT* argErr) {
    const Member* m = member(id);
    if (!m) return DISP_E_MEMBERNOTFOUND;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    const Handler& handler = put ? m->put : m->get;
    if (!handler || (!put && !(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))))
      return DISP_E_MEMBERNOTFOUND;

    const UINT count = params ? params->cArgs : 0;
    const UINT named = params ? params->cNamedArgs : 0;
    if (named > count || (count > 0 && !params->rgvarg) || (named > 0 && !params->rgdispidNamedArgs))
      return E_INVALIDARG;
    Call call(object_, m->params.size());
    // The rgvarg slot of each parameter, for puArgErr.
    std::vector<UINT> slots(m->params.size() + 1, 0);
    auto slotOf = [&](std::size_t param) { return param == kPut ? slots.back() : slots[param]; };
    bool putGiven = false;
    // The arguments passed by reference, by parameter and rgvarg slot.
    std::vector<std::pair<std::size_t, UINT>> byRef;
    const UINT positional = count - named;
    for (UINT k = 0; k < count; ++k) {
      std::size_t param;
      if (k < named) {
        const DISPID d = params->rgdispidNamedArgs[k];
        if (d == DISPID_PROPERTYPUT && put) {
          param = kPut;
          putGiven = true;
        } else if (d >= 0 && static_cast<std::size_t>(d) < m->params.size()) {
          param = static_cast<std::size_t>(d);
        } else {
          if (argErr) *argErr = k;
          return DISP_E_PARAMNOTFOUND;
        }
      } else {
        const UINT i = count - 1 - k;  // positional arguments come last, in reverse
        if (put && !putGiven && i == positional - 1 && named == 0) {
          param = kPut;  // a put without the named DISPID_PROPERTYPUT: the last argument
        } else if (i < m->params.size()) {
          param = i;
        } else {
          return DISP_E_BADPARAMCOUNT;
        }
      }
      (param == kPut ? slots.back() : slots[param]) = k;
      const VARIANT& v = params->rgvarg[k];
      if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal && param != kPut) byRef.emplace_back(param, k);
      if (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND) continue;  // an optional left out
      try {
        call.set(param, dispatch::fromVariant(v));
      } catch (const Failure&) {
        if (argErr) *argErr = k;
        return DISP_E_TYPEMISMATCH;
      }
    }
    if (put && !call.has(kPut)) return DISP_E_BADPARAMCOUNT;

    Value out;
    try {
      out = handler(call);
    } catch (const ArgumentMismatch& e) {
      if (argErr) *argErr = slotOf(e.param);
      return DISP_E_TYPEMISMATCH;
    } catch (const ArgumentMissing&) {
      return DISP_E_BADPARAMCOUNT;
    } catch (const CodedFailure& e) {
      fillException(info, typeName_, e.what(), e.code());
      return DISP_E_EXCEPTION;
    } catch (const std::exception& e) {
      fillException(info, typeName_, e.what());
      return DISP_E_EXCEPTION;
    } catch (const RunStopped&) {
      fillException(info, typeName_, "the run stopped");
      return DISP_E_EXCEPTION;
    }
    for (const auto& [param, k] : byRef) {
      if (!call.has(param)) continue;
      VARIANT& target = *params->rgvarg[k].pvarVal;
      VariantClear(&target);
      dispatch::toVariant(call.value(param), target);
    }
    if (result) {
      try {
        dispatch::toVariant(out, *result);
      } catch (const std::exception& e) {
        fillException(info, typeName_, e.what());
        return DISP_E_EXCEPTION;
      }
    }
    return S_OK;
  }

  std::shared_ptr<model::Object> object_;
  const Kind& kind_;
  std::wstring typeName_;
};

// A new reference to the COM object serving `o` as `kind`.
IDispatch* serveAs(std::shared_ptr<model::Object> o, const Kind& kind) {
  // Either path hands the caller one reference: an existing object gets an AddRef, a new one
  // starts with a count of 1.
  auto it = registry().find({o.get(), &kind});
  if (it != registry().end()) {
    it->second->AddRef();
    return it->second;
  }
  return new Served(std::move(o), kind);
}

// Every object a value holds, by address, so a borrowed model::Object& can
// be served with its owner.
void collectObjects(const Value& v, std::map<const model::Object*, std::shared_ptr<model::Object>>& out) {
  // Null objects are passed over, and an object that occurs several times takes one entry.
  if (v.isObject() && v.rawObject()) out[v.rawObject().get()] = v.rawObject();
  if (!v.isArray()) return;
  // The bounds are inclusive and need not start at 0. Elements may be arrays themselves, which the
  // recursion follows.
  const Array2D& a = *v.rawArray();
  for (int i = a.lower1(); i <= a.upper1(); ++i)
    for (int j = a.lower2(); j <= a.upper2(); ++j) collectObjects(a.at(i, j), out);
}

}  // namespace

IDispatch* serve(std::shared_ptr<model::Object> object) {
  if (!object) fail(ErrorNumber::ObjectRequired, "no object to serve");
  // A new object of a look-up is served as the stand-in object it is of:
  // COM identity is the server's, and its members reach the stand-in's own.
  object = standInObject(object);
  return serveAs(object, kindOf(*object));
}

std::shared_ptr<model::Object> servedObject(IDispatch* d) {
  if (!d) return nullptr;
  void* p = nullptr;
  // A foreign object doesn't know the private identifier and refuses it, so the result is null and
  // not an error; fromVariant turns that into a type mismatch.
  if (FAILED(d->QueryInterface(kServedIid, &p)) || !p) return nullptr;
  // QueryInterface stored an IDispatch pointer in the void*, so the way back has to go through
  // IDispatch before the cast down to Served.
  auto* served = static_cast<Served*>(static_cast<IDispatch*>(p));
  std::shared_ptr<model::Object> o = served->object();
  // Gives back the reference QueryInterface added; the model object stays alive through `o`.
  served->Release();
  return o;
}

void toVariant(const Value& v, VARIANT& out) {
  // The conversion hands its callback only a plain reference to an object, while `serve` needs the
  // shared owner, so the owners are gathered beforehand.
  std::map<const model::Object*, std::shared_ptr<model::Object>> owners;
  collectObjects(v, owners);
  // The references served while converting; the VARIANT takes its own.
  std::vector<ComPtr<IDispatch>> keep;
  automation::toVariant(v, out, [&](const model::Object& o) -> IDispatch* {
    auto it = owners.find(&o);
    if (it == owners.end()) return nullptr;
    IDispatch* d = serve(it->second);
    // `attach` takes over the reference from `serve` without adding one, so the count balances
    // when `keep` is dropped at the end.
    keep.push_back(ComPtr<IDispatch>::attach(d));
    return d;
  });
}

Value fromVariant(const VARIANT& v) {
  return automation::fromVariant(v, [](IDispatch* d) {
    auto o = servedObject(d);
    if (!o) fail(ErrorNumber::TypeMismatch, "an object that the stand-in host did not serve");
    return o;
  });
}

long liveObjects() { return liveCount; }
long callsServed() { return callCount; }

ITypeInfo* typeNameInfo(const std::string& name) {
  const std::u16string wide = utf8ToUtf16(name);
  // The caller owns the one reference the new object starts with.
  return new TypeInfo(std::wstring(wide.begin(), wide.end()));
}

}  // namespace vel::hostsim::dispatch
