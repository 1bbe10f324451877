// The object model over a host's IDispatch objects: what each call sends,
// what comes back, the DISPID cache, failures and reference counts.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "host/abi/binding.h"
#include "host/automation/objects.h"
#include "host/runtime/run.h"
#include "library/modules.h"
#include "tests/windows/fake_dispatch.h"
#include "workbook/dialog_instances.h"

namespace vel::automation {
namespace {

using model::ObjectKind;
using testing::FakeDispatch;
using testing::Invocation;
using testing::objectIn;

// Each call makes a new view over the fake, cast to the interface of `kind`. A view used as a
// temporary gives its reference back at the end of the statement, which the reference counts
// checked below rely on.
template <class T>
std::shared_ptr<T> view(FakeDispatch& d, ObjectKind kind) {
  return model::as<T>(wrapDispatch(&d), kind);
}

class Adapter : public ::testing::Test {
 protected:
  // Every test starts with no DISPID cached.
  void SetUp() override { freeAdapterState(); }
  // The services live in the shared binding, not in the fixture. The message box test puts a
  // lambda there that captures its locals by reference, so it has to go before another test can
  // call it.
  void TearDown() override { binding().services = HostServices{}; }
};

// The cache is keyed by more than the member's name: two sheets share an entry, while another
// model kind, or another type name within the Control kind, gets its own.
TEST_F(Adapter, DispidsAreLookedUpOncePerTypeAndName) {
  FakeDispatch a, b, rows, chart, combo("ComboBox"), check("CheckBox");
  a.answer("Name", Value::text("歯厚計算"));
  b.answer("Name", Value::text("ホブ歯形"));
  a.answer("Rows", rows);
  b.answer("Rows", rows);
  rows.answer("Count", Value::longValue(1048576));
  // The counter is static and keeps counting across tests, so only differences from this start
  // mean anything.
  const int before = FakeDispatch::lookups();
  auto first = view<model::Worksheet>(a, ObjectKind::Worksheet);
  auto second = view<model::Worksheet>(b, ObjectKind::Worksheet);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(first->name(), "歯厚計算");
    EXPECT_EQ(second->name(), "ホブ歯形");
    // A fresh view in each round shows that the cached DISPID outlives the view that looked it up.
    EXPECT_EQ(view<model::Worksheet>(b, ObjectKind::Worksheet)->rowsCount(), 1048576);
    second->setVisible(model::kSheetHidden);
  }
  // Name, Rows, Count of the rows, Visible.
  EXPECT_EQ(FakeDispatch::lookups() - before, 4);
  // Only DISPIDs are cached, not answers: five reads of the name are five calls on the object.
  EXPECT_EQ(a.calls().size(), 5u);

  // The same name on another type is that type's own.
  view<model::ChartObject>(chart, ObjectKind::ChartObject)->name();
  // `chart` is built just like `a`, so the extra look-up of Name comes from the model kind alone.
  EXPECT_EQ(FakeDispatch::lookups() - before, 5);
  // Controls of two classes need not share DISPIDs.
  view<model::Control>(combo, ObjectKind::Control)->value();
  view<model::Control>(check, ObjectKind::Control)->value();
  view<model::Control>(check, ObjectKind::Control)->value();
  // Value is looked up once for ComboBox and once for CheckBox, 5 + 2 = 7; the second read of the
  // check box adds nothing.
  EXPECT_EQ(FakeDispatch::lookups() - before, 7);
}

// IDispatch wants the new value of a property put as an argument named DISPID_PROPERTYPUT, which
// the fake records as "<put>". The value must therefore turn up among the named values, with the
// positional list empty.
TEST_F(Adapter, PropertyPutGoesAsTheNamedArgumentPropertyPut) {
  FakeDispatch sheet;
  view<model::Worksheet>(sheet, ObjectKind::Worksheet)->setVisible(model::kSheetHidden);
  const Invocation& put = sheet.last();
  EXPECT_EQ(put.member, "Visible");
  EXPECT_EQ(put.flags, DISPATCH_PROPERTYPUT);
  EXPECT_TRUE(put.args.empty());
  EXPECT_EQ(put.names, std::vector<std::string>{"<put>"});
  EXPECT_EQ(put.namedValues, std::vector<Value>{Value::longValue(0)});
}

// An embedded control of a sheet shows and hides through its OLEObject,
// where the host documents Visible; the control itself has none (this one
// refuses it, as the host may). Its other members are the control's.
TEST_F(Adapter, AnEmbeddedControlsVisibleIsItsOleObjects) {
  FakeDispatch sheet, ole("OLEObject"), button("CommandButton");
  sheet.answer("OLEObjects", ole);
  ole.answer("Object", button);
  ole.answer("Visible", Value::boolean(true));
  button.failWith("Visible", "Object doesn't support this property or method");
  button.answer("Caption", Value::text("OBD"));
  auto control = view<model::Worksheet>(sheet, ObjectKind::Worksheet)->oleControl("CommandButton1");
  EXPECT_EQ(sheet.last().args, std::vector<Value>{Value::text("CommandButton1")});
  control->setVisible(false);
  EXPECT_EQ(ole.last().member, "Visible");
  EXPECT_EQ(ole.last().flags, DISPATCH_PROPERTYPUT);
  EXPECT_EQ(ole.last().namedValues, std::vector<Value>{Value::boolean(false)});
  EXPECT_FALSE(control->visible());
  EXPECT_EQ(control->caption(), "OBD");
  for (const auto& call : button.calls()) EXPECT_NE(call.member, "Visible");
}

TEST_F(Adapter, NamedArgumentsArriveWithTheirNames) {
  FakeDispatch sheet, links, anchor;
  sheet.answer("Hyperlinks", links);
  auto ws = view<model::Worksheet>(sheet, ObjectKind::Worksheet);
  const int before = FakeDispatch::lookups();
  // The first call sets two options and the second none, so that the checks below can tell which
  // names are sent regardless of the options chosen.
  ws->protect({.allowFiltering = true, .allowSorting = true});
  ws->protect({});
  // This is the second call, `protect({})`. It still carries the four names, so an option left at
  // its default is sent as an explicit False rather than omitted.
  const Invocation& p = sheet.last();
  EXPECT_EQ(p.member, "Protect");
  EXPECT_EQ(p.flags, DISPATCH_METHOD);
  EXPECT_TRUE(p.args.empty());
  EXPECT_EQ(p.names, (std::vector<std::string>{"AllowFormattingColumns", "AllowFormattingRows",
                                               "AllowSorting", "AllowFiltering"}));
  // Values pair with names by position, so this list follows the order of the names above: columns
  // and rows False, sorting and filtering True.
  EXPECT_EQ(sheet.calls()[0].namedValues, (std::vector<Value>{Value::boolean(false), Value::boolean(false),
                                                              Value::boolean(true), Value::boolean(true)}));
  // The member with its argument names is one look-up, cached.
  EXPECT_EQ(FakeDispatch::lookups() - before, 1);

  auto cell = view<model::Range>(anchor, ObjectKind::Range);
  ws->addHyperlink(*cell, "#'歯厚計算'!A1", "歯厚計算へ");
  const Invocation& add = links.last();
  EXPECT_EQ(add.member, "Add");
  EXPECT_EQ(add.names, (std::vector<std::string>{"Anchor", "Address", "TextToDisplay"}));
  ASSERT_EQ(add.namedValues.size(), 3u);
  // The range travels as the host's own IDispatch, compared here by pointer, and not as some
  // wrapper of the library's.
  EXPECT_EQ(objectIn(add.namedValues[0]), &anchor);
  EXPECT_EQ(add.namedValues[1], Value::text("#'歯厚計算'!A1"));
  EXPECT_EQ(add.namedValues[2], Value::text("歯厚計算へ"));
}

TEST_F(Adapter, PositionalArgumentsKeepTheirOrder) {
  FakeDispatch sheet, cells, cell, window;
  sheet.answer("Cells", cells);
  cells.answer("Item", cell);
  cell.answer("Row", Value::longValue(3));
  // One model call becomes two host calls: Cells on the sheet, then Item with row and column on
  // the collection that came back.
  auto c = view<model::Worksheet>(sheet, ObjectKind::Worksheet)->cells(3, 7);
  EXPECT_EQ(cells.last().member, "Item");
  EXPECT_EQ(cells.last().flags, DISPATCH_PROPERTYGET);
  EXPECT_EQ(cells.last().args, (std::vector<Value>{Value::longValue(3), Value::longValue(7)}));
  // The 3 is the answer given to the fake above. It shows that `c` wraps the object Item returned,
  // not that the row was worked out from the arguments.
  EXPECT_EQ(c->row(), 3);

  // Four different numbers, so that a swapped or reversed pair would show.
  view<model::Window>(window, ObjectKind::Window)->smallScroll(1, 2, 3, 4);
  EXPECT_EQ(window.last().member, "SmallScroll");
  EXPECT_EQ(window.last().flags, DISPATCH_METHOD);
  EXPECT_EQ(window.last().args, (std::vector<Value>{Value::longValue(1), Value::longValue(2),
                                                    Value::longValue(3), Value::longValue(4)}));
}

// The first attempt, as a plain get, is refused by the fake. The adapter then repeats the call
// with the method and get flags together, hence two recorded calls, and the retry must carry the
// same arguments.
TEST_F(Adapter, AGetThatTheHostServesAsAMethodIsCalledAsOne) {
  FakeDispatch range, moved;
  range.methodOnly("Offset");
  range.answer("Offset", moved);
  EXPECT_NE(view<model::Range>(range, ObjectKind::Range)->offset(-1, 2), nullptr);
  ASSERT_EQ(range.calls().size(), 2u);
  EXPECT_EQ(range.last().flags, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  EXPECT_EQ(range.last().args, (std::vector<Value>{Value::longValue(-1), Value::longValue(2)}));
}

TEST_F(Adapter, AFailedCallIsAFailureWithTheHostsText) {
  struct Case {
    const char* what;
    std::function<void(FakeDispatch&)> arrange;
    std::function<void(model::Range&)> act;
    std::string text;
  };
  const auto select = [](model::Range& r) { r.select(); };
  // The text is chosen in steps: the host's description if there is one, including one filled in
  // only on demand; otherwise the member's name with the HRESULT. An exception with an empty
  // description gives 0x80004005, which is E_FAIL. Both "not found" codes, from the call or from
  // the name look-up, get the "has no member" wording.
  const Case cases[] = {
      {"the host's description",
       [](FakeDispatch& d) { d.failWith("Select", "範囲の Select メソッドが失敗しました。"); }, select,
       "範囲の Select メソッドが失敗しました。"},
      {"a description filled in later", [](FakeDispatch& d) { d.failWith("Select", "", true); }, select,
       "後から埋めた説明"},
      {"no description", [](FakeDispatch& d) { d.failWith("Select", ""); }, select,
       "the host's call Select failed (0x80004005)"},
      {"a bare HRESULT", [](FakeDispatch& d) { d.failWith("Select", E_ACCESSDENIED); }, select,
       "the host's call Select failed (0x80070005)"},
      {"no such member at the call", [](FakeDispatch& d) { d.failWith("Row", DISP_E_MEMBERNOTFOUND); },
       [](model::Range& r) { r.row(); }, "the host's object has no member Row (0x80020003)"},
      {"an unknown name", [](FakeDispatch& d) { d.failWith("Merge", DISP_E_UNKNOWNNAME); },
       [](model::Range& r) { r.merge(); }, "the host's object has no member Merge (0x80020006)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has a new fake, so the DISPIDs cached for the previous one are dropped and the
    // look-up runs again. The unknown-name case depends on that look-up taking place.
    freeAdapterState();
    FakeDispatch d;
    c.arrange(d);
    {
      auto range = view<model::Range>(d, ObjectKind::Range);
      try {
        c.act(*range);
        // Reached only if `act` returns normally; without it a call that wrongly succeeded would
        // pass unnoticed.
        ADD_FAILURE() << "no failure";
      } catch (const Failure& f) {
        EXPECT_EQ(f.number(), ErrorNumber::HostCall);
        EXPECT_EQ(std::string(f.what()), c.text);
      }
    }
    // Checked after the inner scope has destroyed the view, so a reference left over here would
    // have been leaked on the failure path.
    EXPECT_EQ(d.extraRefs(), 0);
  }
}

// The fakes have no answers prepared, so the host returns nothing. For a chart or an intersection
// that is a valid result and becomes null; for the active sheet it is the failure ObjectRequired.
// A value that is no object, such as the text given for ActiveWindow, is a TypeMismatch instead.
TEST_F(Adapter, NothingIsNullWhereTheModelSaysSoAndAFailureElsewhere) {
  FakeDispatch app, a, b;
  auto application = view<model::Application>(app, ObjectKind::Application);
  EXPECT_EQ(application->activeChart(), nullptr);
  EXPECT_EQ(application->intersect(*view<model::Range>(a, ObjectKind::Range),
                                   *view<model::Range>(b, ObjectKind::Range)),
            nullptr);
  EXPECT_EQ(app.last().args.size(), 2u);
  // Arguments keep their order and identity: the first range is `a`, the second `b`.
  EXPECT_EQ(objectIn(app.last().args[0]), &a);
  EXPECT_EQ(objectIn(app.last().args[1]), &b);
  try {
    application->activeSheet();
    ADD_FAILURE() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), ErrorNumber::ObjectRequired);
  }
  app.answer("ActiveWindow", Value::text("Sheet1"));
  try {
    application->activeWindow();
    ADD_FAILURE() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), ErrorNumber::TypeMismatch);
  }
}

TEST_F(Adapter, ReferencesReturnToTheirStartWhenObjectsAndValuesGo) {
  FakeDispatch app, sheet, cells, cell, other, series("Series");
  app.answer("ActiveSheet", sheet);
  app.answer("Selection", series);
  sheet.answer("Cells", cells);
  cells.answer("Item", cell);
  cell.answer("Worksheet", sheet);
  cell.answer("Value", other);
  {
    auto untyped = wrapDispatch(&app);
    auto application = model::as<model::Application>(untyped, ObjectKind::Application);
    EXPECT_EQ(app.extraRefs(), 2);  // each view holds its own
    // The sheet and the Cells collection are temporaries of this one statement. Once it ends, only
    // the cell it produced should still be held, as the next three counts check.
    auto c = application->activeSheet()->cells(2, 3);
    EXPECT_EQ(cells.extraRefs(), 0);  // the collection went with the call
    EXPECT_EQ(sheet.extraRefs(), 0);
    EXPECT_EQ(cell.extraRefs(), 1);
    auto back = c->worksheet();
    EXPECT_EQ(sheet.extraRefs(), 1);
    Value v = c->value();
    // The object inside the Value is counted as well: `v` holds `other` until the scope closes.
    EXPECT_EQ(other.extraRefs(), 1);
    EXPECT_EQ(dispatchOf(*v.rawObject()), &other);
    EXPECT_NE(application->selectedSeries(), nullptr);
    EXPECT_EQ(application->selectedRange(), nullptr);
    EXPECT_EQ(application->intersect(*c, *c), nullptr);
    // Passing an object as an argument takes references for the duration of the call. The count of
    // 1 afterwards is the one held by `back`, so the put left none behind.
    c->setValue(Value::object(back));
    EXPECT_EQ(sheet.extraRefs(), 1);
  }
  // The counts are read after the scope has closed, when views, values and the application are
  // gone; a leak in any of the calls above would remain visible here.
  for (FakeDispatch* d : {&app, &sheet, &cells, &cell, &other, &series}) EXPECT_EQ(d->extraRefs(), 0);
  // Telling a Series from a Range reads the selection's type information, a COM object with a
  // count of its own that must be released too.
  EXPECT_EQ(series.typeInfoExtraRefs(), 0);
}

TEST_F(Adapter, ABlockValueIsATwoDimensionalArrayWithItsBounds) {
  // A block of two rows by three columns with bounds from 1. Three elements stay unset, so the
  // comparison of whole arrays below covers empty cells too.
  Array2D a(1, 2, 1, 3);
  a.at(1, 1) = Value::text("歯数");
  a.at(1, 2) = Value::number(0.25);
  a.at(2, 3) = Value::boolean(true);
  FakeDispatch block;
  block.answer("Value", Value(a));
  auto range = view<model::Range>(block, ObjectKind::Range);
  const Value v = range->value();
  ASSERT_TRUE(v.isArray());
  EXPECT_EQ(v.rawArray()->lower1(), 1);
  EXPECT_EQ(v.rawArray()->upper1(), 2);
  EXPECT_EQ(v.rawArray()->lower2(), 1);
  EXPECT_EQ(v.rawArray()->upper2(), 3);
  EXPECT_EQ(v, Value(a));
  // The block goes back in one put, as a single array argument and not cell by cell.
  range->setValue(v);
  EXPECT_EQ(block.last().namedValues, std::vector<Value>{Value(a)});
}

// A selection of another type, or one without a type name, gives null from both accessors and
// raises no failure.
TEST_F(Adapter, TheSelectionIsTypedByItsTypeName) {
  struct Case {
    std::string typeName;
    bool series, range;
  };
  for (const Case& c : {Case{"Series", true, false}, Case{"Range", false, true},
                        Case{"ChartArea", false, false}, Case{"", false, false}}) {
    SCOPED_TRACE(c.typeName);
    FakeDispatch app, selection(c.typeName);
    app.answer("Selection", selection);
    auto application = view<model::Application>(app, ObjectKind::Application);
    EXPECT_EQ(application->selectedSeries() != nullptr, c.series);
    EXPECT_EQ(application->selectedRange() != nullptr, c.range);
  }
  // With no selection at all the answer is null too, unlike `activeSheet`, which fails when the
  // host returns nothing.
  FakeDispatch nothing;
  EXPECT_EQ(view<model::Application>(nothing, ObjectKind::Application)->selectedRange(), nullptr);
}

TEST_F(Adapter, ADialogHandedBackKnowsItsObjectType) {
  FakeDispatch form, stranger;
  // 2147483663 is 0x8000000F, 16 above the largest int32. The model must wrap it to the negative
  // number with the same bits, -2147483633, rather than fail with an overflow.
  form.answer("BackColor", Value::number(2147483663.0));  // a system colour, unsigned
  {
    auto made = model::as<model::UserForm>(wrapUserForm(&form, 5), ObjectKind::UserForm);
    EXPECT_EQ(made->objectType(), 5);
    // This view comes from the plain `wrapDispatch`, which is given no type. The 5 is found
    // through the form behind it, and a form that was not registered answers -1.
    EXPECT_EQ(view<model::UserForm>(form, ObjectKind::UserForm)->objectType(), 5);
    EXPECT_EQ(view<model::UserForm>(stranger, ObjectKind::UserForm)->objectType(), -1);
    EXPECT_EQ(made->backColor(), static_cast<int32_t>(0x8000000F));
  }
  // Once the library has dropped it, the dialog is a stranger too.
  EXPECT_EQ(view<model::UserForm>(form, ObjectKind::UserForm)->objectType(), -1);
  // Remembering the type must not keep the form alive: no reference remains once the views are
  // gone.
  EXPECT_EQ(form.extraRefs(), 0);
}

TEST_F(Adapter, TheApplicationKnowsItsWorkbookAndTheHostsMessageBox) {
  FakeDispatch book, app;
  book.answer("Application", app);
  auto workbook = view<model::Workbook>(book, ObjectKind::Workbook);
  auto application = workbook->application();
  // Compares the pointers: the application leads back to the very workbook view it was taken from,
  // not to a second wrapper.
  EXPECT_EQ(application->workbook(), workbook);

  std::string prompt;
  int buttons = 0;
  // Starts with a text so that an empty title afterwards proves the service was called and passed
  // the missing title on.
  std::optional<std::string> title = "x";
  binding().services.messageBox = [&](const std::string& p, int b, const std::optional<std::string>& t) {
    prompt = p;
    buttons = b;
    title = t;
    return model::kAnswerNo;
  };
  EXPECT_EQ(application->msgBox("保存しますか？", model::kMsgYesNoQuestion, std::nullopt), model::kAnswerNo);
  EXPECT_EQ(prompt, "保存しますか？");
  EXPECT_EQ(buttons, model::kMsgYesNoQuestion);
  EXPECT_EQ(title, std::nullopt);
  // Neither the message box nor the way back to the workbook may go through the application's
  // IDispatch.
  EXPECT_TRUE(app.calls().empty());
}

TEST_F(Adapter, AnObjectHandedInAgainIsTheSameObject) {
  FakeDispatch book, other;
  {
    auto first = wrapDispatch(&book);
    auto again = wrapDispatch(&book);
    // The wrappers differ, so comparing model pointers cannot tell whether two objects are the
    // same. `sameObject` looks at what lies behind them, also between a typed and an untyped view.
    EXPECT_NE(first, again);
    EXPECT_TRUE(model::sameObject(first.get(), again.get()));
    EXPECT_TRUE(model::sameObject(view<model::Workbook>(book, ObjectKind::Workbook).get(), first.get()));
    EXPECT_FALSE(model::sameObject(first.get(), wrapDispatch(&other).get()));
  }
  EXPECT_EQ(book.extraRefs(), 0);
  EXPECT_EQ(other.extraRefs(), 0);
}

// A dialog's events each hand in the form anew; they must find the one
// instance behind it.
TEST_F(Adapter, EveryEventOfADialogFindsItsOneInstance) {
  // The least a dialog class needs here: it is constructed from its form and can hand that form
  // back.
  struct Dialog {
    explicit Dialog(std::shared_ptr<model::UserForm> f) : f(std::move(f)) {}
    model::UserForm& form() { return *f; }
    std::shared_ptr<model::UserForm> f;
  };
  FakeDispatch form;
  {
    workbook::DialogInstances<Dialog> dialogs;
    // Wraps the form again on each use, so the three calls below receive three different wrappers
    // of one form.
    const auto event = [&] { return Value::object(wrapDispatch(&form)); };
    auto opened = dialogs.initialized(event());
    EXPECT_EQ(dialogs.of(event()), opened);
    EXPECT_EQ(dialogs.terminated(event()), opened);
    // An instance opened through its own event does not become the default one.
    EXPECT_EQ(dialogs.defaultInstance, nullptr);
  }
  EXPECT_EQ(form.extraRefs(), 0);
}

TEST_F(Adapter, BindingTheBoundWorkbookAgainKeepsTheModulesAsTheyAre) {
  FakeDispatch book, app;
  book.answer("Application", app);
  const auto bind = [&] {
    entry::Args args({Value::object(wrapDispatch(&book))});
    abi::setThisWorkbook(args, library::libraryParts());
  };
  bind();
  bind();
  // The modules started once: the application was taken from the workbook once.
  EXPECT_EQ(book.calls().size(), 1u);
  entry::Args none({});
  abi::tearDown(none);
  EXPECT_EQ(book.extraRefs(), 0);
  EXPECT_EQ(app.extraRefs(), 0);
}

TEST_F(Adapter, AClassThatCannotBeMadeFails) {
  try {
    createObject("Velcalc.NoSuchClass");
    ADD_FAILURE() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), ErrorNumber::HostCall);
    // Only the class name and the start of the code are compared, so the test does not depend on
    // which HRESULT the system gives.
    EXPECT_NE(std::string(f.what()).find("Velcalc.NoSuchClass (0x"), std::string::npos) << f.what();
  }
}

}  // namespace
}  // namespace vel::automation
