#include "host/runtime/run.h"

#include "host/model/workbook_sheets.h"

#if defined(_WIN32)
#include <windows.h>

#include "host/runtime/utf16.h"
#endif

namespace vel {

namespace {
constinit StateUntilUnload<std::vector<ModuleDescriptor>> moduleListState;
constinit StateUntilUnload<StringConstants> stringTableState;
constinit StateUntilUnload<HostBinding> bindingState;
// The unload's tear-down runs entries too.
constinit StateUntilUnload<RunState> runStateState;
constinit StateUntilUnload<std::vector<void (*)()>> moduleStateFrees;

std::vector<ModuleDescriptor>& moduleList() { return moduleListState.get(); }
StringConstants& stringTable() { return stringTableState.get(); }
}  // namespace

void freeWithLibraryState(void (*free)()) { moduleStateFrees.get().push_back(free); }

void freeLibraryState() {
  // The module states first: what they hold may be bound objects.
  auto& frees = moduleStateFrees.get();
  for (auto it = frees.rbegin(); it != frees.rend(); ++it) (*it)();
  moduleStateFrees.free();
  moduleListState.free();
  stringTableState.free();
  bindingState.free();
  runStateState.free();
}

void endRun() { throw RunStopped(); }

RunState& runState() { return runStateState.get(); }

void throwIfRunStopped() {
  if (runState().stopRequested) throw RunStopped();
}

namespace {
// The document type of a registered document sheet, known by identity with
// no host call; 0 for any other sheet.
int documentTypeOf(model::Worksheet& sheet) {
  for (const auto& [type, object] : binding().documents)
    if (model::sameObject(object.get(), &sheet)) return type;
  return 0;
}

// The journal of the innermost entry, made on its first note; none outside
// an entry and while a put back runs.
SwitchJournal* currentJournal(RunState& state) {
  if (state.depth <= state.quietDepth) return nullptr;
  if (!hasJournal(state)) state.journals.push_back({state.depth, {}});
  return &state.journals.back().journal;
}

SwitchJournal::Unprotected* knownSheet(SwitchJournal& j, int document) {
  for (auto& u : j.sheets)
    if (u.document == document) return &u;
  return nullptr;
}
}  // namespace

void noteSwitch(model::Application& app, RunSwitch which) {
  auto& state = runState();
  SwitchJournal* journal = currentJournal(state);
  if (!journal) return;
  SwitchJournal& j = *journal;
  SwitchJournal& known = state.known;
  // Taken from what the run last set where it set it; the state is not
  // known again until the change has been made.
  switch (which) {
    case RunSwitch::Events:
      if (!j.events) j.events = known.events ? *known.events : app.enableEvents();
      known.events.reset();
      break;
    case RunSwitch::ScreenUpdating:
      if (!j.screenUpdating) j.screenUpdating = known.screenUpdating ? *known.screenUpdating : app.screenUpdating();
      known.screenUpdating.reset();
      break;
    case RunSwitch::Calculation:
      if (!j.calculation) j.calculation = known.calculation ? *known.calculation : app.calculation();
      known.calculation.reset();
      break;
  }
}

void switched(RunSwitch which, int state) noexcept {
  SwitchJournal& known = runState().known;
  switch (which) {
    case RunSwitch::Events:
      known.events = state != 0;
      break;
    case RunSwitch::ScreenUpdating:
      known.screenUpdating = state != 0;
      break;
    case RunSwitch::Calculation:
      known.calculation = state;
      break;
  }
}

void noteUnprotect(model::Worksheet& sheet) {
  auto& state = runState();
  SwitchJournal* journal = currentJournal(state);
  if (!journal) return;
  SwitchJournal& j = *journal;
  SwitchJournal::Unprotected u;
  u.document = documentTypeOf(sheet);
  if (!u.document) u.sheet = sheet.name();
  for (const auto& noted : j.sheets)
    if (noted.sameSheet(u)) return;
  if (auto* known = u.document ? knownSheet(state.known, u.document) : nullptr) {
    u.wasProtected = known->wasProtected;
    u.options = known->options;
  } else {
    u.wasProtected = sheet.isProtected();
    if (u.wasProtected) u.options = sheet.protectOptions();
  }
  j.sheets.push_back(std::move(u));
}

void protectionSet(model::Worksheet& sheet, const model::ProtectOptions* options) noexcept {
  try {
    const int document = documentTypeOf(sheet);
    if (!document) return;
    SwitchJournal& known = runState().known;
    auto* u = knownSheet(known, document);
    if (!u) {
      known.sheets.emplace_back();
      u = &known.sheets.back();
      u->document = document;
    }
    u->wasProtected = options != nullptr;
    u->options = options ? *options : model::ProtectOptions{};
  } catch (...) {
    // Not known, then: the next change asks the host.
    runState().known.sheets.clear();
  }
}

SwitchJournal endJournal() {
  auto& state = runState();
  if (!hasJournal(state)) return {};
  auto& journals = state.journals;
  SwitchJournal j = std::move(journals.back().journal);
  journals.pop_back();
  const int outerDepth = state.depth - 1;
  if (outerDepth > state.quietDepth) {
    if (journals.empty() || journals.back().depth != outerDepth) {
      // The enclosing entry noted nothing: its state before is all ours.
      journals.push_back({outerDepth, j});
    } else {
      SwitchJournal& outer = journals.back().journal;
      if (!outer.events) outer.events = j.events;
      if (!outer.screenUpdating) outer.screenUpdating = j.screenUpdating;
      if (!outer.calculation) outer.calculation = j.calculation;
      for (const auto& u : j.sheets) {
        bool known = false;
        for (const auto& o : outer.sheets) known = known || o.sameSheet(u);
        if (!known) outer.sheets.push_back(u);
      }
    }
  }
  return j;
}

void putBackSwitches(const SwitchJournal& j) noexcept {
  // Puts back with nothing noted: these calls belong to no entry's changes.
  auto& state = runState();
  const int quiet = state.quietDepth;
  state.quietDepth = state.depth;
  auto attempt = [](auto&& f) {
    try {
      f();
    } catch (...) {
    }
  };
  for (const auto& u : j.sheets) {
    if (!u.wasProtected) continue;
    attempt([&] {
      auto sheet = u.document ? documentSheet(u.document) : sheetNamed(u.sheet);
      if (!sheet->isProtected()) sheet->protect(u.options);
    });
  }
  if (j.calculation) attempt([&] { application().setCalculation(*j.calculation); });
  if (j.screenUpdating) attempt([&] { application().setScreenUpdating(*j.screenUpdating); });
  if (j.events) attempt([&] { application().setEnableEvents(*j.events); });
  state.quietDepth = quiet;
}

void registerModules(std::vector<ModuleDescriptor> list) { moduleList() = std::move(list); }
const std::vector<ModuleDescriptor>& modules() { return moduleList(); }

void resetModuleState() {
  for (const auto& m : moduleList())
    if (m.resetState) m.resetState();
}

bool isShown(model::UserForm& form) noexcept {
  try {
    return form.visible();
  } catch (...) {
    return false;
  }
}

const StringConstants& strings() { return stringTable(); }

void makeStringConstants() {
  StringConstants& s = stringTable();
  s.back = "\b";
  s.cr = "\r";
  s.crLf = kCrLf;
  s.formFeed = "\f";
  s.lf = "\n";
  s.newLine = kCrLf;
  s.nullChar = std::string(1, '\0');
  s.nullString.clear();
  s.tab = "\t";
  s.verticalTab = "\v";
}

void freeStringConstants() { stringTable() = StringConstants{}; }

HostBinding& binding() { return bindingState.get(); }

model::Application& application() {
  auto& app = binding().application;
  if (!app) fail(ErrorNumber::ObjectRequired, "no workbook is bound");
  return *app;
}

std::shared_ptr<model::Worksheet> documentSheet(int type) {
  auto it = binding().documents.find(type);
  if (it == binding().documents.end() || !it->second)
    fail(ErrorNumber::ObjectRequired, "document object " + std::to_string(type) + " is not registered");
  return model::as<model::Worksheet>(it->second, model::ObjectKind::Worksheet);
}

std::shared_ptr<model::Worksheet> sheetNamed(const std::string& name) {
  for (const auto& known : model::kWorkbookSheets) {
    if (known.documentType == 0 || name != known.name) continue;
    auto it = binding().documents.find(known.documentType);
    if (it != binding().documents.end() && it->second) return documentSheet(known.documentType);
  }
  // The host's Sheets(name) raises "subscript out of range" for a name the
  // workbook does not have; a null sheet must never reach a caller.
  auto sheet = application().sheet(name);
  if (!sheet) fail(ErrorNumber::SubscriptRange, "no sheet named " + name);
  return sheet;
}

int msgBox(const std::string& prompt, int buttons, const std::optional<std::string>& title) {
  return application().msgBox(prompt, buttons, title);
}

void refuse(const std::string& problem, const std::string& consequence, int buttons) {
  msgBox(problem + kCrLf + consequence, buttons);
  endRun();
}

void debugPrint(const std::string& line) {
  if (binding().services.writeDebugLine) {
    binding().services.writeDebugLine(line);
    return;
  }
#if defined(_WIN32)
  // Without the host's immediate window the line goes to the debugger's
  // output, in UTF-16 so that Japanese reads as written. A line that is no
  // UTF-8 is not worth failing the caller for.
  try {
    std::u16string wide = utf8ToUtf16(line + "\n");
    OutputDebugStringW(reinterpret_cast<const wchar_t*>(wide.c_str()));
  } catch (...) {
  }
#endif
}

}  // namespace vel
