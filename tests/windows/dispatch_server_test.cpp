// The stand-in workbook served through IDispatch, called by name exactly as
// host/automation/members.md says the library's adapter calls it.
#include "hostsim/dispatch_server.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "host/automation/com_ptr.h"
#include "host/automation/variant.h"
#include "host/runtime/convert.h"
#include "host/runtime/failure.h"
#include "hostsim/forms.h"
#include "hostsim/workbook.h"

namespace vel::hostsim::dispatch {
namespace {

using automation::ComPtr;
using automation::VariantHolder;
using Named = std::vector<std::pair<const wchar_t*, Value>>;

// `value` stays empty unless the call succeeded, so callers check `hr` first.
struct Outcome {
  HRESULT hr = S_OK;
  Value value;
  std::string description;  // EXCEPINFO's, on DISP_E_EXCEPTION
};

// GetIDsOfNames for the member and its named arguments, then Invoke with
// the arguments as the adapter lays them out: named ones first, then the
// positional ones in reverse.
Outcome call(IDispatch* d, const wchar_t* member, WORD flags, const std::vector<Value>& positional = {},
             const Named& named = {}) {
  // The member comes first and its argument names after it, because GetIDsOfNames resolves
  // argument names relative to the member in front. `ids[0]` is then the member and the rest line
  // up with `named`. The casts are needed because the interface takes non-const strings.
  std::vector<LPOLESTR> names{const_cast<LPOLESTR>(member)};
  for (const auto& [name, v] : named) names.push_back(const_cast<LPOLESTR>(name));
  std::vector<DISPID> ids(names.size());
  Outcome out;
  out.hr = d->GetIDsOfNames(IID_NULL, names.data(), static_cast<UINT>(names.size()), LOCALE_USER_DEFAULT,
                            ids.data());
  // An unknown name ends here, before any Invoke, and its code is handed out as the outcome.
  if (FAILED(out.hr)) return out;

  // A put passes its value in `positional`, but IDispatch requires it to be labelled
  // DISPID_PROPERTYPUT. The name list then holds that one id instead of the ids looked up.
  const bool put = flags == DISPATCH_PROPERTYPUT;
  std::vector<VARIANT> args(named.size() + positional.size());
  std::vector<DISPID> namedIds(ids.begin() + 1, ids.end());
  std::size_t k = 0;
  for (const auto& [name, v] : named) toVariant(v, args[k++]);
  // Item(2, 3) is laid out as {3, 2}: DISPPARAMS holds the last positional argument first.
  for (auto it = positional.rbegin(); it != positional.rend(); ++it) toVariant(*it, args[k++]);
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{args.data(), put ? &putId : namedIds.data(), static_cast<UINT>(args.size()),
                    static_cast<UINT>(put ? 1 : named.size())};
  VariantHolder result;
  EXCEPINFO info{};
  UINT argErr = 0;
  out.hr = d->Invoke(ids[0], IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result.get(), &info, &argErr);
  // The caller owns the arguments. Clearing them frees their strings and releases their objects,
  // also when the call failed; a reference left here would show in the count at TearDown.
  for (auto& a : args) VariantClear(&a);
  if (out.hr == DISP_E_EXCEPTION) {
    out.description = automation::fromBstr(info.bstrDescription);
    // On DISP_E_EXCEPTION the three strings belong to the caller. The description is copied out
    // before it is freed.
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
  }
  if (SUCCEEDED(out.hr)) out.value = fromVariant(*result);
  return out;
}

Value get(IDispatch* d, const wchar_t* member, const std::vector<Value>& args = {}) {
  // Both flags together, as a caller that cannot tell a property from a method would send them. A
  // failure is reported but does not stop the test, and the result is then an empty Value.
  Outcome o = call(d, member, DISPATCH_PROPERTYGET | DISPATCH_METHOD, args);
  EXPECT_EQ(o.hr, S_OK) << o.description;
  return o.value;
}

void put(IDispatch* d, const wchar_t* member, const Value& v) {
  Outcome o = call(d, member, DISPATCH_PROPERTYPUT, {v});
  EXPECT_EQ(o.hr, S_OK) << o.description;
}

// The served face of an object value (a borrowed reference that `keep` holds).
IDispatch* face(const Value& v, std::vector<ComPtr<IDispatch>>& keep) {
  EXPECT_TRUE(v.isObject() && v.rawObject());
  // `attach` takes over the reference that `serve` returns without adding another. The raw pointer
  // handed back stays valid until `keep` is cleared, even when the vector grows.
  keep.push_back(ComPtr<IDispatch>::attach(serve(v.rawObject())));
  return keep.back().get();
}

std::wstring typeName(IDispatch* d) {
  ComPtr<ITypeInfo> info;
  if (FAILED(d->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put()))) return L"";
  BSTR name = nullptr;
  // MEMBERID_NIL asks for the name of the type itself rather than of one of its members. The
  // string is the caller's to free.
  if (FAILED(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr))) return L"";
  std::wstring out(name, SysStringLen(name));
  SysFreeString(name);
  return out;
}

class DispatchServer : public ::testing::Test {
 protected:
  void SetUp() override {
    book = makeStandardWorkbook("C:\\work");
    sheet = book->sheets().front();
    // The tests write cells, so the sheet has to start unprotected.
    sheet->unprotect();
    app = ComPtr<IDispatch>::attach(serve(book->sharedApp()));
    // `ws` is a bare pointer whose reference sits in `keep`, so a test must not clear `keep`
    // before it is done with the sheet.
    ws = face(get(app.get(), L"Sheets", {Value::text(sheet->name())}), keep);
  }
  void TearDown() override {
    // The test's own references must go before the count is read, or they would be counted as
    // leaks.
    keep.clear();
    app.reset();
    // Every served object and type info went with its last reference.
    EXPECT_EQ(liveObjects(), 0);
  }
  IDispatch* range(const std::string& address) {
    return face(get(ws, L"Range", {Value::text(address)}), keep);
  }

  std::shared_ptr<Workbook> book;
  std::shared_ptr<Worksheet> sheet;
  ComPtr<IDispatch> app;
  std::vector<ComPtr<IDispatch>> keep;
  IDispatch* ws = nullptr;
};

TEST_F(DispatchServer, ValuesRoundTripThroughRangeValue) {
  Array2D block(1, 2, 1, 2);
  block.at(1, 1) = Value::number(1.5);
  block.at(1, 2) = Value::text("歯厚");
  block.at(2, 1) = Value::boolean(true);
  block.at(2, 2) = Value::number(-0.1);
  // 0.30000000000000004 differs from 0.3 only in the last bits, so a detour through shorter text
  // would show. The text case mixes half-width kana with an ideographic space.
  const std::pair<const char*, Value> cases[] = {
      {"B4", Value::number(0.30000000000000004)},
      {"B5", Value::text("ｼﾝｸﾞﾙｶｯﾀｰ創成図\u3000（旧）")},
      {"C4:D5", Value(block)},
  };
  for (const auto& [address, v] : cases) {
    IDispatch* r = range(address);
    put(r, L"value", v);  // names are case-insensitive
    EXPECT_EQ(get(r, L"Value"), v) << address;
  }
  EXPECT_EQ(sheet->cell("D4"), Value::text("歯厚"));
  EXPECT_EQ(sheet->cell("B4"), Value::number(0.30000000000000004));
}

TEST_F(DispatchServer, ChainsThroughHelperObjects) {
  IDispatch* cells = face(get(ws, L"Cells"), keep);
  IDispatch* c2 = face(get(cells, L"Item", {Value::longValue(2), Value::longValue(3)}), keep);
  EXPECT_EQ(get(c2, L"Address"), Value::text("$C$2"));
  EXPECT_GE(liveObjects(), 4);  // the application, the sheet, Cells and the cell

  IDispatch* interior = face(get(range("A1:B2"), L"Interior"), keep);
  put(interior, L"Color", Value::longValue(model::rgb(255, 0, 0)));
  EXPECT_EQ(get(interior, L"Color"), Value::longValue(255));

  IDispatch* rows = face(get(range("A1:B3"), L"Rows"), keep);
  EXPECT_EQ(get(rows, L"Count"), Value::longValue(3));

  sheet->put("AZ20000", 1.0);
  IDispatch* used = face(get(ws, L"UsedRange"), keep);
  EXPECT_EQ(get(face(get(used, L"Rows"), keep), L"Count"),
            Value::longValue(20000 - get(used, L"Row").rawInt() + 1));
}

// The embedded button of ホブ創成図 as the host serves it: Visible is its
// OLEObject's; the control itself (OLEObject.Object) has none.
TEST_F(DispatchServer, AnEmbeddedControlsVisibleIsItsOleObjects) {
  IDispatch* hobSheet = face(get(app.get(), L"Sheets", {Value::text("ホブ創成図")}), keep);
  IDispatch* ole = face(get(hobSheet, L"OLEObjects", {Value::text("CommandButton_obdOnOff")}), keep);
  IDispatch* button = face(get(ole, L"Object"), keep);
  EXPECT_EQ(get(button, L"Name"), Value::text("CommandButton_obdOnOff"));
  EXPECT_EQ(call(button, L"Visible", DISPATCH_PROPERTYPUT, {Value::boolean(false)}).hr, DISP_E_UNKNOWNNAME);
  EXPECT_EQ(call(button, L"Visible", DISPATCH_PROPERTYGET).hr, DISP_E_UNKNOWNNAME);
  book->sheet("ホブ創成図")->unprotect();
  put(ole, L"Visible", Value::boolean(false));
  EXPECT_EQ(get(ole, L"Visible"), Value::boolean(false));
  EXPECT_FALSE(book->sheet("ホブ創成図")->oleControl("CommandButton_obdOnOff")->visible());
}

// A dialog's control answers the members of its class, and refuses those
// its class has not, as the host's controls do.
TEST_F(DispatchServer, ControlsAnswerOnlyTheMembersOfTheirClass) {
  struct Case {
    ControlKind kind;
    std::vector<const wchar_t*> has, hasNot;
  };
  const Case cases[] = {
      {ControlKind::Label, {L"Caption", L"Visible", L"Enabled"}, {L"Value", L"ListIndex", L"AddItem"}},
      {ControlKind::TextBox, {L"Value", L"Text", L"Visible"}, {L"Caption", L"ListIndex", L"Clear"}},
      {ControlKind::ComboBox, {L"Value", L"ListIndex", L"Clear"}, {L"Caption", L"GroupName"}},
      {ControlKind::OptionButton, {L"Value", L"Caption", L"GroupName"}, {L"ListIndex", L"AddItem"}},
      {ControlKind::CheckBox, {L"Value", L"Caption", L"Enabled"}, {L"GroupName", L"ListIndex"}},
      {ControlKind::CommandButton, {L"Caption", L"Enabled", L"Visible"}, {L"Value", L"ListIndex"}},
  };
  for (const Case& c : cases) {
    auto control = std::make_shared<ScriptedControl>("Dialog", "Control1", c.kind);
    ComPtr<IDispatch> d = ComPtr<IDispatch>::attach(serve(control));
    for (const wchar_t* m : c.has)
      EXPECT_EQ(call(d.get(), m, DISPATCH_PROPERTYGET | DISPATCH_METHOD).hr, S_OK)
          << static_cast<int>(c.kind) << " " << std::wstring(m).size();
    for (const wchar_t* m : c.hasNot)
      EXPECT_EQ(call(d.get(), m, DISPATCH_PROPERTYGET).hr, DISP_E_UNKNOWNNAME) << static_cast<int>(c.kind);
  }
}

TEST_F(DispatchServer, ProtectWithNamedArguments) {
  const Outcome o = call(ws, L"Protect", DISPATCH_METHOD, {},
                         {{L"AllowFormattingColumns", Value::boolean(true)},
                          {L"AllowFormattingRows", Value::boolean(false)},
                          {L"AllowSorting", Value::boolean(true)},
                          {L"AllowFiltering", Value::boolean(true)}});
  ASSERT_EQ(o.hr, S_OK) << o.description;
  EXPECT_EQ(get(ws, L"ProtectContents"), Value::boolean(true));
  IDispatch* protection = face(get(ws, L"Protection"), keep);
  EXPECT_EQ(get(protection, L"AllowSorting"), Value::boolean(true));
  EXPECT_EQ(get(protection, L"AllowFormattingRows"), Value::boolean(false));
  // The single False is second in the call but third in ProtectOptions, so the values must have
  // been matched by name and not by place.
  EXPECT_EQ(sheet->protectOptions(), (model::ProtectOptions{true, true, false, true}));
}

TEST_F(DispatchServer, FailuresAsTheHostReportsThem) {
  std::string hostText;
  try {
    book->sheet("no such sheet");
  } catch (const Failure& e) {
    hostText = e.what();
  }
  // An empty text would also equal a description that was never filled in.
  ASSERT_FALSE(hostText.empty());
  const Outcome missingSheet =
      call(app.get(), L"Sheets", DISPATCH_PROPERTYGET, {Value::text("no such sheet")});
  EXPECT_EQ(missingSheet.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(missingSheet.description, hostText);

  IDispatch* cells = face(get(ws, L"Cells"), keep);
  // The calls run while this table is being built; the loop afterwards only compares. An unknown
  // member already fails at the name look-up, whereas Name is found there and refused at Invoke
  // because it cannot be put.
  const struct {
    const char* what;
    Outcome outcome;
    HRESULT expected;
  } cases[] = {
      {"unknown member", call(ws, L"NoSuchMember", DISPATCH_PROPERTYGET), DISP_E_UNKNOWNNAME},
      {"text for a row", call(cells, L"Item", DISPATCH_PROPERTYGET, {Value::text("x"), Value::longValue(3)}),
       DISP_E_TYPEMISMATCH},
      {"a missing column", call(cells, L"Item", DISPATCH_PROPERTYGET, {Value::longValue(2)}),
       DISP_E_BADPARAMCOUNT},
      {"an argument too many", call(ws, L"Name", DISPATCH_PROPERTYGET, {Value::longValue(2)}),
       DISP_E_BADPARAMCOUNT},
      {"a put of a read-only member", call(ws, L"Name", DISPATCH_PROPERTYPUT, {Value::text("x")}),
       DISP_E_MEMBERNOTFOUND},
      {"a sheet where a range is needed",
       call(app.get(), L"Intersect", DISPATCH_METHOD, {Value::object(sheet), Value::object(sheet)}),
       DISP_E_TYPEMISMATCH},
  };
  for (const auto& c : cases) EXPECT_EQ(c.outcome.hr, c.expected) << c.what << ": " << c.outcome.description;
}

// An IDispatch the server did not make.
class Foreign final : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch)) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  // Only counts and never deletes, since the object is a local of the test.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }
  // Starts at 1 for the test's own hold, so a return to 1 means that nothing kept or lost a
  // reference.
  ULONG refs = 1;
};

TEST_F(DispatchServer, ServedObjectsComeBackAsTheirOwn) {
  IDispatch* first = range("A1:B2");
  IDispatch* second = range("B2:C3");
  // Intersect takes the two served ranges back.
  std::vector<Value> both = {get(ws, L"Range", {Value::text("A1:B2")}),
                             get(ws, L"Range", {Value::text("B2:C3")})};
  // A1:B2 and B2:C3 share just the cell B2. Given as the two corners of Range instead, they span
  // the whole block A1:C3.
  IDispatch* meet = face(get(app.get(), L"Intersect", both), keep);
  EXPECT_EQ(get(meet, L"Address"), Value::text("$B$2"));
  IDispatch* block = face(
      get(ws, L"Range", {Value::object(servedObject(first)), Value::object(servedObject(second))}), keep);
  EXPECT_EQ(get(block, L"Address"), Value::text("$A$1:$C$3"));

  // A foreign object is no range of the stand-in's.
  Foreign foreign;
  EXPECT_EQ(servedObject(&foreign), nullptr);
  // Filled in by hand without an AddRef, so it is not cleared afterwards: VariantClear would
  // release a reference that was never taken.
  VARIANT f;
  f.vt = VT_DISPATCH;
  f.pdispVal = &foreign;
  EXPECT_THROW(fromVariant(f), Failure);
  EXPECT_EQ(foreign.refs, 1u);

  // The type name tells what Selection is; the same sheet is the same object.
  sheet->select();
  sheet->rangeAt("B3")->select();
  IDispatch* selection = face(get(app.get(), L"Selection"), keep);
  EXPECT_EQ(typeName(selection), L"Range");
  EXPECT_EQ(typeName(ws), L"Worksheet");
  EXPECT_EQ(typeName(app.get()), L"Application");
  // Serving a sheet that is still being served returns the same IDispatch, so a caller can compare
  // pointers. `attach` balances the extra reference.
  ComPtr<IDispatch> again = ComPtr<IDispatch>::attach(serve(sheet));
  EXPECT_EQ(again.get(), ws);
}

TEST_F(DispatchServer, AValuePutRunsTheChangeHandlerBeforeItReturns) {
  std::vector<std::string> seen;
  sheet->setChangeHandler([&](std::shared_ptr<model::Range> target) {
    // The handler calls back into the server, as the library's handler does.
    ComPtr<IDispatch> r = ComPtr<IDispatch>::attach(serve(target));
    // Runs inside the Invoke of the put, so the server must cope with nested calls, and the new
    // value must already be readable at this point.
    seen.push_back(get(r.get(), L"Address").rawText() + "=" + toText(get(r.get(), L"Value")));
  });
  put(range("E7"), L"Value", Value::number(3));
  ASSERT_EQ(seen, std::vector<std::string>{"$E$7=3"});

  put(app.get(), L"EnableEvents", Value::boolean(false));
  put(range("E8"), L"Value", Value::number(4));
  // With events off the write still reaches the cell, but the handler does not run, so the list
  // keeps its one entry.
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(sheet->cell("E8"), Value::number(4));
  // The handler captures `seen`, a local, while the sheet belongs to the fixture and outlives it.
  sheet->setChangeHandler(nullptr);
}

}  // namespace
}  // namespace vel::hostsim::dispatch
