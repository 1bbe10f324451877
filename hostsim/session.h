// A session of the stand-in host with the library: the workbook, the
// scripted user, the call log and the entries of the library, reached
// through the C interface either in-process (velFindEntry) or in a built
// shared library loaded by path.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostsim/forms.h"
#include "hostsim/new_objects.h"
#include "hostsim/workbook.h"
#include "include/velcalc.h"

namespace vel::hostsim {

using EntryResolver = std::function<VelEntry(const std::string& name)>;

// A built velcalc64.so / velcalc32.so (velcalc64.dll / velcalc32.dll on
// Windows, the path as given, UTF-8) loaded by path; unloaded by the destructor.
class LoadedLibrary {
 public:
  explicit LoadedLibrary(const std::string& path);  // fails (vel::Failure) when it cannot load
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // An entry by table name, through the library's own velFindEntry; null when none.
  VelEntry find(const std::string& entryName) const;
  // The parameter list the table declares for an entry ("number z, number
  // mn"), through velFindEntry("velEntryParameters"); none when the row
  // declares no list or the library cannot tell.
  std::optional<std::string> parameters(const std::string& entryName) const;
  // An exported symbol by name (on 32-bit Windows also its stdcall name,
  // name@<argument bytes>); null when none.
  void* symbol(const std::string& name) const;
  // find() as a resolver; the library must outlive its use.
  EntryResolver resolver() const;

 private:
  void* handle_ = nullptr;  // the dlopen handle, or the HMODULE on Windows
  VelEntry(VEL_CALL* findEntry_)(const char*) = nullptr;
};

// Calls an entry with library values as the host's arguments of this
// platform (VelValue, or on Windows Variants with the objects served);
// numbers the entry writes back by reference land in `writeBack`.
Value callEntryWithValues(VelEntry fn, const std::vector<Value>& args, std::vector<Value>* writeBack);

class Session;
// Makes a dialog of one createUserObject type: adds its controls and
// connects their events to library entries.
using FormFactory = std::function<std::shared_ptr<ScriptedForm>(Session&)>;

// Factories every session knows (later dialogs register here).
void registerDefaultFormFactory(int objectType, FormFactory factory);

class Session {
 public:
  explicit Session(EntryResolver resolve, std::shared_ptr<Workbook> workbook = makeStandardWorkbook());
  // Does not call TearDown by itself: a library that stays loaded keeps the
  // workbook it was bound to, so tear down (or unbind) before the session goes.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Workbook& workbook() { return *workbook_; }
  std::shared_ptr<Workbook> sharedWorkbook() { return workbook_; }
  Application& application() { return workbook_->app(); }
  ScriptedUser& user() { return application().user(); }
  CallLog& log() { return application().log(); }
  std::shared_ptr<Worksheet> sheet(const std::string& name) { return workbook_->sheet(name); }

  // registerHostService for writeDebugLine, createUserObject, unloadDialog
  // and createAutomationObject (on Windows also messageBox, and the
  // services given by address as numbers); registerDocumentObject for every typed
  // sheet and 2 for the workbook; then SetThisWorkbook(workbook).
  void bind();
  void unbind();    // SetThisWorkbook without a workbook
  void tearDown();  // TearDown

  // The sheet's change event calls that entry with the changed range as
  // args[0] (an Object value).
  void setChangeHandler(const std::string& sheetName, const std::string& entryName);

  // Calls an entry through the C interface. No such entry: vel::Failure.
  Value call(const std::string& entryName, std::vector<Value>&& args = {});
  Value call(const std::string& entryName, const std::vector<Value>& args);
  // The same; numbers the entry writes back by reference land in `args`.
  Value call(const std::string& entryName, std::vector<Value>& args);
  bool hasEntry(const std::string& entryName);

  // The user types `v` into a cell: selects the sheet and the cell, then
  // writes the value into the active cell (the change event runs while
  // events are on). False: the host refused it, the cell being locked on a
  // protected sheet, and nothing was written.
  bool typeInto(const std::string& sheetName, const std::string& address, const Value& v);
  // The same; a refusal fails (HostCall).
  void enter(const std::string& sheetName, const std::string& address, const Value& v);

  // Lines the library wrote to the debug output.
  const std::vector<std::string>& debugLines() const { return debugLines_; }
  void clearDebugLines() { debugLines_.clear(); }

  // Dialogs: factories of this session (before the default ones), the
  // dialogs created so far, the latest one of a type that is not unloaded.
  void registerForm(int objectType, FormFactory factory) { factories_[objectType] = std::move(factory); }
  std::shared_ptr<ScriptedForm> form(int objectType) const;
  const std::vector<std::shared_ptr<ScriptedForm>>& forms() const { return forms_; }

  static Session* current();

  // The host services behind the C callbacks (on Windows, Variant
  // callbacks that serve the objects through IDispatch).
  std::shared_ptr<ScriptedForm> makeUserObject(int objectType);  // null: no dialog of that type
  std::shared_ptr<model::Object> makeAutomationObject(const std::string& programId);  // null: none
  void* createUserObject(int objectType);
  void* createAutomationObject(const std::string& programId);
  void unloadDialog(void* dialog);
  // An object handed to the library as a value (a dialog, a document
  // object): the library borrows it, so the session keeps the new objects
  // that it hands out when every look-up makes one (hostsim/new_objects.h).
  template <class T>
  std::shared_ptr<T> handedOut(std::shared_ptr<T> o) {
    if (o && newObjectsAtEachLookUp()) handedOut_.push_back(o);
    return o;
  }
  void writeDebugLine(const std::string& line) {
    VEL_HOST_CALL("service writeDebugLine");
    debugLines_.push_back(line);
    debugHistory_.push_back(line);
  }
  // Every debug line of the session, clearDebugLines notwithstanding.
  const std::vector<std::string>& debugHistory() const { return debugHistory_; }

 private:
  VelEntry entry(const std::string& name);
#ifdef _WIN32
  using RawArg = VARIANT;
#else
  using RawArg = VelValue;
#endif
  // Calls an entry with arguments the session made itself (binding,
  // tear-down); it releases them.
  void callRaw(const std::string& name, std::vector<RawArg>& args);
  Value callInto(const std::string& entryName, const std::vector<Value>& args, std::vector<Value>* writeBack);

  EntryResolver resolve_;
  std::shared_ptr<Workbook> workbook_;
  std::map<std::string, VelEntry> entries_;
  std::vector<std::string> debugLines_, debugHistory_;
  std::map<int, FormFactory> factories_;
  std::vector<std::shared_ptr<ScriptedForm>> forms_;
  std::vector<std::shared_ptr<model::Object>> automationObjects_;
  std::vector<std::shared_ptr<model::Object>> handedOut_;
};

}  // namespace vel::hostsim
