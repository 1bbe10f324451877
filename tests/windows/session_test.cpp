// The Session's Windows path: entries called with Variants, the stand-in's
// objects served, numbers written back, and the host services as Variant
// callbacks registered by address. The entries here stand in for the DLL's.
#include "hostsim/session.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/automation/com_ptr.h"
#include "host/automation/variant.h"
#include "hostsim/dispatch_server.h"

namespace vel::hostsim {
namespace {

using automation::ComPtr;
using automation::VariantHolder;

struct Seen {
  std::map<std::string, VARIANT> services;  // name: the address as given
  std::vector<int> documentTypes;
  std::shared_ptr<model::Object> boundTo;
} seen;

// Releases whatever the caller left in the result, so an entry that answers nothing leaves it
// VT_EMPTY. A null result is passed over.
void clearResult(VARIANT* result) {
  if (result) VariantClear(result);
}

void VEL_CALL registerHostService(VARIANT* result, VARIANT* args, int32_t) {
  clearResult(result);
  // The VARIANT is copied member by member, without VariantCopy. That is enough for the integer
  // types service() expects, since they own nothing. A second registration under the same name
  // would replace the first.
  seen.services[automation::fromBstr(args[0].bstrVal)] = args[1];
}

void VEL_CALL registerDocumentObject(VARIANT* result, VARIANT* args, int32_t) {
  clearResult(result);
  if (args[1].vt == VT_DISPATCH && dispatch::servedObject(args[1].pdispVal))
    seen.documentTypes.push_back(args[0].lVal);
}

void VEL_CALL setThisWorkbook(VARIANT* result, VARIANT* args, int32_t argCount) {
  clearResult(result);
  // argCount is tested first so that args[0] is not read when there is none. A call without an
  // object unbinds.
  seen.boundTo =
      argCount > 0 && args[0].vt == VT_DISPATCH ? dispatch::servedObject(args[0].pdispVal) : nullptr;
}

// Doubles its first argument in place and answers its second.
void VEL_CALL doubleAndEcho(VARIANT* result, VARIANT* args, int32_t) {
  clearResult(result);
  // Reads dblVal without looking at vt, so the first argument has to be a double.
  args[0].dblVal *= 2;
  // VariantCopy gives the result its own reference to an object, independent of the caller's
  // argument.
  VariantCopy(result, &args[1]);
}

// Names must match exactly, including the capital S of SetThisWorkbook. An unknown name yields a
// null entry.
VelEntry resolve(const std::string& name) {
  if (name == "registerHostService") return &registerHostService;
  if (name == "registerDocumentObject") return &registerDocumentObject;
  if (name == "SetThisWorkbook") return &setThisWorkbook;
  if (name == "doubleAndEcho") return &doubleAndEcho;
  return nullptr;
}

// Turns the registered integer back into a function pointer. The integer is as wide as a pointer,
// hence VT_I8 or VT_I4. The cast is unchecked, so F must be the service's real signature; at()
// throws for a name that was not registered.
template <class F>
F service(const std::string& name) {
  const VARIANT& v = seen.services.at(name);
#ifdef _WIN64
  EXPECT_EQ(v.vt, VT_I8);
  return reinterpret_cast<F>(static_cast<std::intptr_t>(v.llVal));
#else
  EXPECT_EQ(v.vt, VT_I4);
  return reinterpret_cast<F>(static_cast<std::intptr_t>(v.lVal));
#endif
}

// Reads a property by late binding: the name is resolved to a DISPID, then invoked without
// arguments. The value is converted while `out` still holds the result.
Value invokeGet(IDispatch* d, const wchar_t* member) {
  LPOLESTR name = const_cast<LPOLESTR>(member);
  DISPID id = 0;
  EXPECT_EQ(d->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  DISPPARAMS none{};
  VariantHolder out;
  EXPECT_EQ(
      d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, out.get(), nullptr, nullptr),
      S_OK);
  return dispatch::fromVariant(*out);
}

TEST(WindowsSession, BindsCallsAndServesAsTheHost) {
  // Registrations left from an earlier run would otherwise satisfy the checks below.
  seen = Seen{};
  {
    // The inner scope ends the Session and every VariantHolder before the live objects are
    // counted.
    Session session(resolve, makeStandardWorkbook("C:\\work"));
    session.bind();
    // The map is keyed by name, so this means five different services; each of them is called
    // below.
    EXPECT_EQ(seen.services.size(), 5u);
    EXPECT_EQ(seen.boundTo, session.sharedWorkbook());
    EXPECT_EQ(seen.documentTypes.back(), 2);

    // A number comes back by reference; an object result is the stand-in's own.
    auto sheet = session.workbook().sheets().front();
    // Passed as a named vector because the call writes the doubled number back into it: 2.5
    // becomes 5.
    std::vector<Value> args = {Value::number(2.5), Value::object(sheet)};
    EXPECT_EQ(session.call("doubleAndEcho", args), Value::object(sheet));
    EXPECT_EQ(args[0], Value::number(5));

    // The message box is answered by the scripted user and logged.
    session.user().answer(model::kAnswerYes);
    // `title` is left unfilled, which the user's record shows as no title at all.
    VariantHolder prompt, buttons, title, answer;
    automation::toVariant(Value::text("上書きしますか"), *prompt.get(), nullptr);
    automation::toVariant(Value::longValue(model::kMsgYesNoQuestion), *buttons.get(), nullptr);
    service<VelMessageBox>("messageBox")(prompt.get(), buttons.get(), title.get(), answer.get());
    EXPECT_EQ(dispatch::fromVariant(*answer), Value::longValue(model::kAnswerYes));
    ASSERT_EQ(session.user().messageBoxes().size(), 1u);
    EXPECT_EQ(session.user().messageBoxes()[0].title, std::nullopt);
    EXPECT_EQ(session.log().lines().back(), "MsgBox(\"上書きしますか\",36)=6");

    // A dialog, served; the library owns the reference it is given.
    session.registerForm(7, [](Session&) { return std::make_shared<ScriptedForm>(7, "TestDialog"); });
    VariantHolder type, form;
    automation::toVariant(Value::longValue(7), *type.get(), nullptr);
    service<VelCreateUserObject>("createUserObject")(type.get(), form.get());
    // Fatal on failure, because the next line goes through pdispVal.
    ASSERT_EQ(form.get()->vt, VT_DISPATCH);
    EXPECT_EQ(invokeGet(form.get()->pdispVal, L"Visible"), Value::boolean(false));
    service<VelUnloadDialog>("unloadDialog")(form.get());
    // The session no longer finds the form by its type, but forms() still lists it, so its
    // unloaded state can be read.
    EXPECT_TRUE(session.form(7) == nullptr);
    EXPECT_TRUE(session.forms().back()->isUnloaded());

    VariantHolder program, shell, line;
    automation::toVariant(Value::text("Shell.Application"), *program.get(), nullptr);
    service<VelCreateAutomationObject>("createAutomationObject")(program.get(), shell.get());
    ASSERT_EQ(shell.get()->vt, VT_DISPATCH);
    EXPECT_EQ(dispatch::servedObject(shell.get()->pdispVal)->objectKind(),
              model::ObjectKind::ShellApplication);

    automation::toVariant(Value::text("デバッグ"), *line.get(), nullptr);
    service<VelWriteDebugLine>("writeDebugLine")(line.get());
    EXPECT_EQ(session.debugLines(), std::vector<std::string>{"デバッグ"});

    // A service given what it cannot use fails quietly.
    VariantHolder bad, none;
    automation::toVariant(Value::text("七"), *bad.get(), nullptr);
    service<VelCreateUserObject>("createUserObject")(bad.get(), none.get());
    // Either shape counts as no object: an untouched result or a null VT_DISPATCH.
    EXPECT_TRUE(none.get()->vt == VT_EMPTY || (none.get()->vt == VT_DISPATCH && !none.get()->pdispVal));
    // `seen` would otherwise keep the workbook alive beyond the Session.
    seen.boundTo.reset();
  }
  EXPECT_EQ(dispatch::liveObjects(), 0);
}

}  // namespace
}  // namespace vel::hostsim
