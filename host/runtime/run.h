// Run control, module state and the services of the macro runtime that the
// library's code uses: message boxes, the debug output, the string
// constants, the bound host objects.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/model/model.h"
#include "host/runtime/failure.h"

namespace vel {

// State of the library that lives from its first use until the library is
// unloaded. The unload tears down from a static destructor, which may run
// after the destructors of ordinary statics and must still find this state;
// so it is no static object but made on first use, and freed only when the
// unload's tear-down is done (freeLibraryState). It is itself trivially
// destructible: no destructor of its own runs at the unload.
template <class T>
class StateUntilUnload {
 public:
  T& get() {
    if (!state_) state_ = new T;
    return *state_;
  }
  void free() {
    delete state_;
    state_ = nullptr;
  }

 private:
  T* state_ = nullptr;
};

// The one lifetime of every module's state: made on first use, as
// StateUntilUnload, and freed by freeLibraryState, after the unload's
// tear-down and before the binding. No module state is a static object of
// its own, which the C++ runtime would destroy before the unload is done.
void freeWithLibraryState(void (*free)());
template <class T>
T& moduleState() {
  static constinit T* state = nullptr;
  if (!state) {
    state = new T;
    freeWithLibraryState([] {
      delete state;
      state = nullptr;
    });
  }
  return *state;
}

// Stops the whole run the host started. Shows nothing: a refusal shows its
// message first. The outermost entry catches the stop and then resets the
// module state.
[[noreturn]] void endRun();

// What one entry of a run switched, with the state each switch had before
// the entry first changed it.
struct SwitchJournal {
  std::optional<bool> events;
  std::optional<bool> screenUpdating;
  std::optional<int> calculation;
  struct Unprotected {
    // A registered document sheet by its type number (known by identity,
    // with no host call), any other by its name: the host's wrappers come
    // and go.
    int document = 0;
    std::string sheet;  // empty for a document sheet
    bool wasProtected = false;
    model::ProtectOptions options;
    bool sameSheet(const Unprotected& o) const { return document == o.document && sheet == o.sheet; }
  };
  std::vector<Unprotected> sheets;
};

// Entry nesting: the guards count how deep the current run is nested (a
// change handler run by a write, a dialog event during a modal Show), and
// keep a journal for each nested entry that switches something. Most
// entries switch nothing: their journal is made only when they first do.
struct RunState {
  int depth = 0;
  bool stopRequested = false;  // a nested entry stopped the run
  // The journals made, innermost last, each with the depth of its entry.
  struct OpenJournal {
    int depth = 0;
    SwitchJournal journal;
  };
  std::vector<OpenJournal> journals;
  // Entries this deep or less note nothing: the put back of a failed or
  // stopped entry runs there, and its calls belong to no entry's changes.
  int quietDepth = 0;
  // What the run last set: the switches' states, and each document sheet
  // it protected or unprotected (wasProtected: protected now). Emptied when
  // an outermost entry begins: between runs the user may change anything.
  SwitchJournal known;
};
RunState& runState();

// The entry guard's ends of a journal, called with the entry's depth
// counted. beginJournal opens the entry's own (empty until it notes
// something); endJournal closes it and hands what it noted to the
// enclosing entry's (whose state before is the same where that one noted
// nothing). putBackSwitches sets events, screen updating and calculation
// back as the journal found them and protects again, with their options,
// the sheets it unprotected that are still unprotected. Host failures on
// the way are passed over, so every switch gets its try.
inline void beginJournal(RunState& state) {
  if (state.depth == state.quietDepth + 1) {
    state.known.events.reset();
    state.known.screenUpdating.reset();
    state.known.calculation.reset();
    state.known.sheets.clear();
  }
}
// Whether the innermost entry noted anything.
inline bool hasJournal(const RunState& state) {
  return !state.journals.empty() && state.journals.back().depth == state.depth;
}
// A sheet's change handler is run by the host only while its events are on:
// the handler's run knows that without asking the host.
inline void firedWhileEventsOn() noexcept { switched(RunSwitch::Events, 1); }
SwitchJournal endJournal();
void putBackSwitches(const SwitchJournal& journal) noexcept;

// One module's state and lifecycle, registered in module order.
struct ModuleDescriptor {
  std::string name;
  std::function<void()> initialize;  // run by initializeModules
  std::function<void()> terminate;   // run by terminateModules
  std::function<void()> resetState;  // run by resetModuleState
};
void registerModules(std::vector<ModuleDescriptor> modules);
const std::vector<ModuleDescriptor>& modules();

// Runs `work`; when it fails or the run is stopped, runs `undo` and lets the
// failure or the stop go on. `undo` clears what would otherwise look like a
// result of this run; its own failures are passed over.
template <class Work, class Undo>
void undoingOnFailure(Work&& work, Undo&& undo) {
  try {
    work();
  } catch (...) {
    try {
      undo();
    } catch (...) {
    }
    throw;
  }
}

// Frees the module list, the string constants and the binding: the last act
// of the unloading library, after its tear-down.
void freeLibraryState();

// Puts every module-level variable of every module back to its initial
// state. Module constants, document objects, host services and the string
// constants are not module state and survive.
void resetModuleState();

// Whether the host shows the dialog. A failing host call counts as not
// shown, so that the state reset of a stopped run, which asks, goes on.
bool isShown(model::UserForm& form) noexcept;

// The line break of every message and file the library writes.
inline constexpr const char* kCrLf = "\r\n";

// The ten string constants of the runtime, made by initializeModules.
struct StringConstants {
  std::string back;  // backspace
  std::string cr;    // carriage return
  std::string crLf;  // carriage return with line feed
  std::string formFeed;
  std::string lf;  // line feed
  std::string newLine;
  std::string nullChar;    // the null character
  std::string nullString;  // the null text
  std::string tab;
  std::string verticalTab;
};
const StringConstants& strings();
void makeStringConstants();
void freeStringConstants();

// Host services handed in by the host side.
struct HostServices {
  std::function<std::shared_ptr<model::Object>(const std::string& programId)> createAutomationObject;
  std::function<std::shared_ptr<model::Object>(int objectType)> createUserObject;
  std::function<void(model::Object& dialog)> unloadDialog;
  std::function<void(const std::string& line)> writeDebugLine;
  // The host's own message box (Windows builds; the host's macro language
  // shows it with the host's default title). Absent: the application's.
  std::function<int(const std::string& prompt, int buttons, const std::optional<std::string>& title)>
      messageBox;
};

// What the library is bound to: the workbook, the application taken from
// it, the document objects by type number, the host services.
struct HostBinding {
  std::shared_ptr<model::Workbook> workbook;
  std::shared_ptr<model::Application> application;
  std::map<int, std::shared_ptr<model::Object>> documents;
  HostServices services;
  bool runtimeBound = false;
  bool modulesInitialized = false;
};
HostBinding& binding();

// The application; fails when no workbook is bound.
model::Application& application();
// A registered document sheet by type number; fails when none is registered.
std::shared_ptr<model::Worksheet> documentSheet(int type);
// A sheet by its name in the bound workbook; a missing sheet fails. A sheet
// of the workbook's own that has a document object (host/model/
// workbook_sheets.h) is that registered object, with no host call; any
// other is looked up by name (Sheets(name)).
std::shared_ptr<model::Worksheet> sheetNamed(const std::string& name);

// A refusal: the problem and what is therefore stopped, in one message on
// two lines (with the given buttons and icon), then the stop of the whole run.
[[noreturn]] void refuse(const std::string& problem, const std::string& consequence,
                         int buttons = model::kMsgOk);

// Message box through the host: prompt, buttons, title given or absent.
int msgBox(const std::string& prompt, int buttons = model::kMsgOk,
           const std::optional<std::string>& title = std::nullopt);
// One line to the host's debug output (nothing when no host listens).
void debugPrint(const std::string& line);

}  // namespace vel
