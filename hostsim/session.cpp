#include "hostsim/session.h"

#ifdef _WIN32
#include <windows.h>

#include "host/automation/variant.h"
#include "hostsim/ado_standin.h"
#include "hostsim/dispatch_server.h"
#else
#include <dlfcn.h>
#endif

#include "host/abi/documents.h"
#include "host/abi/vel_value.h"
#include "host/runtime/convert.h"
#include "host/runtime/utf16.h"
#include "hostsim/event_wiring.h"
#include "hostsim/workbook_dialogs.h"

namespace vel::hostsim {

namespace {

// Set by the constructor and again by bind(), so with several sessions alive the callbacks serve
// whichever did either last. Null makes each callback do nothing or answer null.
Session* currentSession = nullptr;

// The workbook's own dialogs, by createUserObject type.
std::map<int, FormFactory>& defaultFactories() {
  // A function-local static is built on first use, so registerDefaultFormFactory also works when
  // called from another file's static initializer.
  static std::map<int, FormFactory> f = {{0, makeRoughPassForm},      {1, makeChartRangeForm},
                                         {2, makeStockAllowanceForm}, {3, makeStandardProfileForm},
                                         {4, makeDatePickerForm},     {5, makeNavigationMenuForm}};
  return f;
}

#ifdef _WIN32

// The host services handed to the Windows DLL: callbacks that take and give
// Variants, as the host's macro language has them, and reach the current
// session. Nothing may escape them as an exception.
std::shared_ptr<model::Object> variantObject(const VARIANT* v) {
  // Callers that take .get() of this result may use the pointer only within the same full
  // expression, while the temporary still holds its reference.
  return v ? dispatch::fromVariant(*v).rawObject() : nullptr;
}

void setResult(VARIANT* result, const Value& v) {
  // The caller's Variant may still hold a string or an object reference, so it is cleared before
  // being overwritten. It must therefore be initialised. A null result means the caller wants no
  // answer.
  if (!result) return;
  VariantClear(result);
  dispatch::toVariant(v, *result);
}

void VEL_CALL hostCreateUserObject(VARIANT* objectType, VARIANT* result) {
  try {
    if (currentSession && objectType)
      setResult(result, Value::object(currentSession->handedOut(lookedUp(
                            currentSession->makeUserObject(toInt32(dispatch::fromVariant(*objectType)))))));
  } catch (...) {
  }
}

void VEL_CALL hostCreateAutomationObject(VARIANT* programId, VARIANT* result) {
  try {
    if (currentSession && programId)
      setResult(result, Value::object(
                            currentSession->makeAutomationObject(toText(dispatch::fromVariant(*programId)))));
  } catch (...) {
  }
}

void VEL_CALL hostUnloadDialog(VARIANT* dialog) {
  try {
    if (currentSession) currentSession->unloadDialog(variantObject(dialog).get());
  } catch (...) {
  }
}

void VEL_CALL hostWriteDebugLine(VARIANT* line) {
  try {
    // A null line is still recorded, as an empty debug line.
    if (currentSession) currentSession->writeDebugLine(line ? toText(dispatch::fromVariant(*line)) : "");
  } catch (...) {
  }
}

// Answered by the scripted user as the stand-in's own MsgBox is.
void VEL_CALL hostMessageBox(VARIANT* prompt, VARIANT* buttons, VARIANT* title, VARIANT* result) {
  try {
    if (!currentSession || !prompt || !buttons) return;
    const Value t = title ? dispatch::fromVariant(*title) : Value();
    // A missing, Empty or Null title becomes nullopt, which stands for the host's default title. A
    // title given as an empty string is text and is passed on as such.
    const std::optional<std::string> titleText =
        t.isEmpty() || t.type() == ValueType::Null ? std::nullopt : std::optional(toText(t));
    const int answer = currentSession->application().msgBox(
        toText(dispatch::fromVariant(*prompt)), toInt32(dispatch::fromVariant(*buttons)), titleText);
    setResult(result, Value::longValue(answer));
  } catch (...) {
  }
}

// The arguments of the session's own calls (binding, tear-down): Variants
// the session owns and clears.
using RawArg = VARIANT;

RawArg rawArg(const Value& v) {
  VARIANT out;
  dispatch::toVariant(v, out);
  return out;
}
RawArg textArg(const char* s) { return rawArg(Value::text(s)); }
RawArg longArg(int32_t i) { return rawArg(Value::longValue(i)); }
RawArg documentArg(const std::shared_ptr<model::Object>& o) { return rawArg(Value::object(o)); }
// A callback's address as the host's macro language gives AddressOf.
RawArg serviceArg(void* fn) {
  // The address travels as a plain integer of pointer width, 8 bytes in a 64-bit build and 4 in a
  // 32-bit one, so clearing this Variant later frees nothing.
  VARIANT v;
  VariantInit(&v);
#ifdef _WIN64
  v.vt = VT_I8;
  v.llVal = static_cast<LONGLONG>(reinterpret_cast<std::intptr_t>(fn));
#else
  v.vt = VT_I4;
  v.lVal = static_cast<LONG>(reinterpret_cast<std::intptr_t>(fn));
#endif
  return v;
}
void releaseArgs(std::vector<RawArg>& args) {
  for (auto& a : args) VariantClear(&a);
}
RawArg emptyResult() {
  VARIANT v;
  VariantInit(&v);
  return v;
}
void freeResult(RawArg& v) { VariantClear(&v); }

// Calls an entry with the session's values as Variants, objects served.
Value invokeEntry(VelEntry fn, const std::vector<Value>& args, std::vector<Value>* writeBack) {
  std::vector<VARIANT> in(args.size());
  // Every slot is made a valid empty Variant before any conversion. If converting the second of
  // three arguments throws, the guard below can still clear all three.
  for (auto& v : in) VariantInit(&v);
  struct Clear {
    std::vector<VARIANT>& in;
    ~Clear() { releaseArgs(in); }
  } clear{in};
  for (std::size_t i = 0; i < args.size(); ++i) dispatch::toVariant(args[i], in[i]);
  VARIANT out;
  VariantInit(&out);
  fn(&out, in.data(), static_cast<int32_t>(in.size()));
  Value result;
  // The entry's result belongs to this call, so it is cleared both when the conversion succeeds
  // and when it throws.
  try {
    result = dispatch::fromVariant(out);
  } catch (...) {
    VariantClear(&out);
    throw;
  }
  VariantClear(&out);
  if (writeBack)
    for (std::size_t i = 0; i < in.size(); ++i) {
      // A number counts as written back when its type or its value changed: Long 5 returned as
      // Double 5 is stored. writeBack may be the same vector as args, because args[i] is compared
      // before slot i is overwritten.
      if (!automation::holdsWritableNumber(in[i])) continue;
      const Value now = dispatch::fromVariant(in[i]);
      if (!(now.type() == args[i].type() && now == args[i])) (*writeBack)[i] = now;
    }
  return result;
}

#else

// The host services handed to the library: plain C callbacks that reach the
// current session. Nothing may escape them as an exception.
void* VEL_CALL hostCreateUserObject(int32_t objectType) {
  try {
    // The returned pointer is borrowed: the session's forms_ list keeps the dialog alive, and the
    // library must not free it. An exception on the way turns into null.
    return currentSession ? currentSession->createUserObject(objectType) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

void* VEL_CALL hostCreateAutomationObject(const char* programId) {
  try {
    return currentSession && programId ? currentSession->createAutomationObject(programId) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

void VEL_CALL hostUnloadDialog(void* dialog) {
  try {
    if (currentSession) currentSession->unloadDialog(dialog);
  } catch (...) {
  }
}

void VEL_CALL hostWriteDebugLine(const char* line) {
  try {
    if (currentSession) currentSession->writeDebugLine(line ? line : "");
  } catch (...) {
  }
}

VelValue textArg(const char* s) {
  VelValue v{};
  v.type = VEL_STRING;
  // The cast only satisfies the struct's field type. The text stays the caller's and must outlive
  // the call, and releaseArgs leaves it alone.
  v.text = const_cast<char*>(s);
  return v;
}

VelValue objectArg(void* p) {
  VelValue v{};
  v.type = VEL_OBJECT;
  v.object = p;
  return v;
}

VelValue longArg(int32_t i) {
  VelValue v{};
  v.type = VEL_LONG;
  v.n.i = i;
  return v;
}

// The session's own calls pass borrowed values: nothing to free.
using RawArg = VelValue;

RawArg documentArg(const std::shared_ptr<model::Object>& o) { return objectArg(o.get()); }
RawArg serviceArg(void* fn) { return objectArg(fn); }
void releaseArgs(std::vector<RawArg>&) {}
RawArg emptyResult() { return VelValue{}; }
void freeResult(RawArg& v) { abi::freeVel(v); }

Value invokeEntry(VelEntry fn, const std::vector<Value>& args, std::vector<Value>* writeBack) {
  std::vector<VelValue> in(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) abi::toVel(args[i], in[i]);
  VelValue out{};
  fn(&out, in.data(), static_cast<int32_t>(in.size()));
  // The result is converted before freeVel releases what the library put into it.
  Value result = abi::fromVel(out);
  abi::freeVel(out);
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (writeBack) {
      // The library writes back only numbers; objects, texts and arrays
      // stay the caller's own values.
      const int32_t t = in[i].type;
      // The type is the one found after the call, so an argument that went in as text and came
      // back as a Long is taken as a number. Empty is included so that an entry can also reset an
      // argument.
      const bool numeric = t == VEL_EMPTY || t == VEL_INTEGER || t == VEL_LONG || t == VEL_DOUBLE ||
                           t == VEL_DATE || t == VEL_BOOLEAN;
      if (numeric && !(t == static_cast<int32_t>(args[i].type()) && abi::fromVel(in[i]) == args[i])) {
        // Works on a copy with the pointers nulled, so the conversion sees nothing but the number,
        // while in[i] keeps its pointers for freeVel below.
        VelValue n = in[i];
        n.text = nullptr;
        n.array = nullptr;
        n.object = nullptr;
        (*writeBack)[i] = abi::fromVel(n);
      }
    }
    abi::freeVel(in[i]);
  }
  return result;
}

#endif

// The services registered when the session binds the library.
const std::pair<const char*, void*> kServices[] = {
    {"writeDebugLine", reinterpret_cast<void*>(&hostWriteDebugLine)},
    {"createUserObject", reinterpret_cast<void*>(&hostCreateUserObject)},
    {"unloadDialog", reinterpret_cast<void*>(&hostUnloadDialog)},
    {"createAutomationObject", reinterpret_cast<void*>(&hostCreateAutomationObject)},
#ifdef _WIN32
    {"messageBox", reinterpret_cast<void*>(&hostMessageBox)},
#endif
};

}  // namespace

Value callEntryWithValues(VelEntry fn, const std::vector<Value>& args, std::vector<Value>* writeBack) {
  return invokeEntry(fn, args, writeBack);
}

void registerDefaultFormFactory(int objectType, FormFactory factory) {
  // Replaces any earlier factory of that type. Sessions consult this table when a dialog is
  // created, so the change also reaches sessions that already exist.
  defaultFactories()[objectType] = std::move(factory);
}

// ---- LoadedLibrary --------------------------------------------------------------

#ifdef _WIN32

namespace {

std::string lastErrorText() {
  // Read first, because later system calls may overwrite the thread's last error.
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // When no message is found, n is 0 and the text is empty, so the function ends with the
  // fallback, such as "error 126" for code 126.
  std::u16string wide(reinterpret_cast<const char16_t*>(text ? text : L""), n);
  if (text) LocalFree(text);
  while (!wide.empty() && (wide.back() == u'\r' || wide.back() == u'\n' || wide.back() == u' '))
    wide.pop_back();
  std::string out;
  try {
    out = utf16ToUtf8(wide);
  } catch (...) {
  }
  return out.empty() ? "error " + std::to_string(code) : out;
}

}  // namespace

LoadedLibrary::LoadedLibrary(const std::string& path) {
  const std::u16string wide = utf8ToUtf16(path);
  handle_ = LoadLibraryW(reinterpret_cast<const wchar_t*>(wide.c_str()));
  if (!handle_) fail(ErrorNumber::HostCall, "cannot load " + path + ": " + lastErrorText());
  // Goes through symbol() so the decorated 32-bit name is found too: one pointer argument makes it
  // velFindEntry@4.
  findEntry_ = reinterpret_cast<VelEntry(VEL_CALL*)(const char*)>(symbol("velFindEntry"));
  if (!findEntry_) {
    // A constructor that throws never gets its destructor run, so the module has to be released
    // here.
    FreeLibrary(static_cast<HMODULE>(handle_));
    handle_ = nullptr;
    fail(ErrorNumber::HostCall, path + " has no velFindEntry");
  }
}

LoadedLibrary::~LoadedLibrary() {
  if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
}

void* LoadedLibrary::symbol(const std::string& name) const {
  auto module = static_cast<HMODULE>(handle_);
  // The plain name is tried first. On 32-bit the suffixes @0, @4, @8, @12 and @16 follow, which
  // covers functions of up to four 4-byte arguments; one with more is not found.
  if (FARPROC p = GetProcAddress(module, name.c_str())) return reinterpret_cast<void*>(p);
#ifndef _WIN64
  // The 32-bit DLL exports its stdcall functions as name@<argument bytes>.
  for (int bytes = 0; bytes <= 16; bytes += 4)
    if (FARPROC p = GetProcAddress(module, (name + "@" + std::to_string(bytes)).c_str()))
      return reinterpret_cast<void*>(p);
#endif
  return nullptr;
}

#else

LoadedLibrary::LoadedLibrary(const std::string& path) {
  // RTLD_NOW makes unresolved symbols fail here, with a message, instead of at the first call.
  // RTLD_LOCAL keeps the library's symbols from satisfying those of libraries loaded later.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    fail(ErrorNumber::HostCall, "cannot load " + path + ": " + (why ? why : "unknown reason"));
  }
  findEntry_ = reinterpret_cast<VelEntry (*)(const char*)>(dlsym(handle_, "velFindEntry"));
  if (!findEntry_) {
    dlclose(handle_);
    handle_ = nullptr;
    fail(ErrorNumber::HostCall, path + " has no velFindEntry");
  }
}

LoadedLibrary::~LoadedLibrary() {
  if (handle_) dlclose(handle_);
}

void* LoadedLibrary::symbol(const std::string& name) const { return dlsym(handle_, name.c_str()); }

#endif

VelEntry LoadedLibrary::find(const std::string& entryName) const { return findEntry_(entryName.c_str()); }

std::optional<std::string> LoadedLibrary::parameters(const std::string& entryName) const {
  VelEntry describe = find("velEntryParameters");
  if (!describe) return std::nullopt;
  const Value list = invokeEntry(describe, {Value::text(entryName)}, nullptr);
  if (list.type() != ValueType::String) return std::nullopt;
  return list.rawText();
}

EntryResolver LoadedLibrary::resolver() const {
  return [this](const std::string& name) { return find(name); };
}

// ---- Session --------------------------------------------------------------------

Session::Session(EntryResolver resolve, std::shared_ptr<Workbook> workbook)
    : resolve_(std::move(resolve)), workbook_(std::move(workbook)) {
  // Checked before the session becomes current: the destructor does not run after a throw here, so
  // the global pointer would be left dangling.
  if (!workbook_) fail(ErrorNumber::HostCall, "a session needs a workbook");
  currentSession = this;
  // The workbook's formulas call the library's worksheet functions, and its
  // events run the library's handlers, from now on.
  workbook_->formulas().setFunctionCaller(
      [this](const std::string& name, const std::vector<Value>& args) -> std::optional<Value> {
        // An unknown name is answered with nullopt, because call() would fail on it.
        if (!hasEntry(name)) return std::nullopt;
        return call(name, args);
      });
  // Recalculates now that library functions can be reached. This happens before bind(), so
  // functions called here cannot rely on this session having registered its services or workbook.
  workbook_->formulas().calculate();
  wireWorkbookEvents(*this);
}

Session::~Session() {
  unwireWorkbookEvents(*this);
  // The workbook is shared and may outlive the session, and the function caller captured this
  // session's address.
  workbook_->formulas().setFunctionCaller(nullptr);
  // A newer session may have taken over, and its pointer must survive the end of this one.
  if (currentSession == this) currentSession = nullptr;
}

Session* Session::current() { return currentSession; }

VelEntry Session::entry(const std::string& name) {
  auto it = entries_.find(name);
  if (it != entries_.end()) return it->second;
  VelEntry fn = resolve_ ? resolve_(name) : nullptr;
  // Only found entries are cached; a missing name is asked of the resolver again each time.
  if (fn) entries_[name] = fn;
  return fn;
}

bool Session::hasEntry(const std::string& name) { return entry(name) != nullptr; }

void Session::callRaw(const std::string& name, std::vector<RawArg>& args) {
  // The guard stands before the lookup, so the arguments are released even when the entry is
  // missing. Callers must build a fresh vector for each call.
  struct Release {
    std::vector<RawArg>& args;
    ~Release() { releaseArgs(args); }
  } release{args};
  VelEntry fn = entry(name);
  if (!fn) fail(ErrorNumber::HostCall, "the library has no entry " + name);
  const LibraryEntryScope scope;
  RawArg out = emptyResult();
  fn(&out, args.data(), static_cast<int32_t>(args.size()));
  freeResult(out);
}

Value Session::callInto(const std::string& entryName, const std::vector<Value>& args,
                        std::vector<Value>* writeBack) {
  VelEntry fn = entry(entryName);
  if (!fn) fail(ErrorNumber::HostCall, "the library has no entry " + entryName);
  const LibraryEntryScope scope;
  return invokeEntry(fn, args, writeBack);
}

Value Session::call(const std::string& entryName, std::vector<Value>&& args) {
  return callInto(entryName, args, nullptr);
}

Value Session::call(const std::string& entryName, const std::vector<Value>& args) {
  return callInto(entryName, args, nullptr);
}

Value Session::call(const std::string& entryName, std::vector<Value>& args) {
  // A named, non-const vector selects this overload and is both input and write-back target.
  // Temporaries and const vectors take the other two, where changed numbers are dropped.
  return callInto(entryName, args, &args);
}

void Session::bind() {
  currentSession = this;
  for (const auto& [name, fn] : kServices) {
    std::vector<RawArg> args = {textArg(name), serviceArg(fn)};
    callRaw("registerHostService", args);
  }
  for (const auto& s : workbook_->sheets()) {
    if (s->documentType() == 0) continue;
    std::vector<RawArg> args = {longArg(s->documentType()), documentArg(handedOut(asArgument(s)))};
    callRaw("registerDocumentObject", args);
  }
  std::vector<RawArg> docArgs = {longArg(abi::kWorkbookDocumentType),
                                 documentArg(handedOut(asArgument(workbook_)))};
  callRaw("registerDocumentObject", docArgs);
  std::vector<RawArg> bindArgs = {documentArg(handedOut(asArgument(workbook_)))};
  callRaw("SetThisWorkbook", bindArgs);
}

// Without a workbook: Nothing in place of it.
void Session::unbind() {
  std::vector<RawArg> nothing = {documentArg(nullptr)};
  callRaw("SetThisWorkbook", nothing);
}

void Session::tearDown() {
  std::vector<RawArg> none;
  callRaw("TearDown", none);
}

void Session::setChangeHandler(const std::string& sheetName, const std::string& entryName) {
  sheet(sheetName)->setChangeHandler([this, entryName](std::shared_ptr<model::Range> target) {
    call(entryName, {Value::object(handedOut(asArgument(target)))});
  });
}

bool Session::typeInto(const std::string& sheetName, const std::string& address, const Value& v) {
  auto s = sheet(sheetName);
  s->select();
  s->rangeAt(address)->select();
  // The target is read back from the selection, so an address covering several cells still writes
  // just the active one. Selection comes before the lock check, so a refused entry has moved it
  // all the same.
  const auto [row, column] = s->activeCellPosition();
  if (s->isProtected() && s->isLocked(row, column)) return false;
  s->cellAt(row, column)->setValue(v);
  return true;
}

void Session::enter(const std::string& sheetName, const std::string& address, const Value& v) {
  if (!typeInto(sheetName, address, v))
    fail(ErrorNumber::HostCall, "sheet " + sheetName + " is protected and " + address + " is locked");
}

std::shared_ptr<ScriptedForm> Session::form(int objectType) const {
  // forms_ is in creation order and keeps unloaded dialogs, so the search runs from the newest
  // back and skips those.
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
    if ((*it)->objectType() == objectType && !(*it)->isUnloaded()) return *it;
  return nullptr;
}

std::shared_ptr<ScriptedForm> Session::makeUserObject(int objectType) {
  VEL_HOST_CALL("service createUserObject");
  FormFactory factory;
  // The session's own factory wins. An empty function registered there hides the default one and
  // leads to the unexpected record below.
  if (auto it = factories_.find(objectType); it != factories_.end())
    factory = it->second;
  else if (auto d = defaultFactories().find(objectType); d != defaultFactories().end())
    factory = d->second;
  if (!factory) {
    user().noteUnexpected("createUserObject(" + std::to_string(objectType) + ") with no dialog of that type");
    return nullptr;
  }
  auto f = factory(*this);
  if (!f) return nullptr;
  // The dialog gets its user and log, and joins forms_, before onInitialize runs, so the handler
  // can use them and form() already finds it.
  f->attach(&user(), &log());
  forms_.push_back(f);
  log().add(f->name() + ".Initialize");
  if (f->onInitialize) f->onInitialize(*f);
  return f;
}

void* Session::createUserObject(int objectType) {
  return static_cast<model::Object*>(handedOut(lookedUp(makeUserObject(objectType))).get());
}

std::shared_ptr<model::Object> Session::makeAutomationObject(const std::string& programId) {
  VEL_HOST_CALL("service createAutomationObject");
  if (programId == "Shell.Application") {
    auto shell = std::make_shared<ShellApplication>(user(), log());
    automationObjects_.push_back(shell);
    return shell;
  }
#ifdef _WIN32
  // The records database's ADO, as the host's system has it.
  if (auto ado = makeAdoObject(programId)) return ado;
#endif
  user().noteUnexpected("createAutomationObject(\"" + programId + "\") is not provided");
  return nullptr;
}

void* Session::createAutomationObject(const std::string& programId) {
  return makeAutomationObject(programId).get();
}

void Session::unloadDialog(void* dialog) {
  VEL_HOST_CALL("service unloadDialog");
  if (!dialog) return;
  // The dialog handed back may be another object of the same dialog.
  const void* identity = static_cast<model::Object*>(dialog)->identity();
  for (const auto& f : forms_)
    if (f->identity() == identity) {
      f->unload();
      return;
    }
}

}  // namespace vel::hostsim
