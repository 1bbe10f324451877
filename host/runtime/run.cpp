#include "host/runtime/run.h"

#if defined(_WIN32)
#include <windows.h>

#include "host/runtime/utf16.h"
#endif

namespace vel {

namespace {
constinit StateUntilUnload<std::vector<ModuleDescriptor>> moduleListState;
constinit StateUntilUnload<StringConstants> stringTableState;
constinit StateUntilUnload<HostBinding> bindingState;

std::vector<ModuleDescriptor>& moduleList() { return moduleListState.get(); }
StringConstants& stringTable() { return stringTableState.get(); }
}  // namespace

void freeLibraryState() {
  moduleListState.free();
  stringTableState.free();
  bindingState.free();
}

void endRun() { throw RunStopped(); }

RunState& runState() {
  static RunState state;
  return state;
}

void throwIfRunStopped() {
  if (runState().stopRequested) throw RunStopped();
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
  s.crLf = "\r\n";
  s.formFeed = "\f";
  s.lf = "\n";
  s.newLine = "\r\n";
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
  // The host's Sheets(name) raises "subscript out of range" for a name the
  // workbook does not have; a null sheet must never reach a caller.
  auto sheet = application().sheet(name);
  if (!sheet) fail(ErrorNumber::SubscriptRange, "no sheet named " + name);
  return sheet;
}

int msgBox(const std::string& prompt, int buttons, const std::optional<std::string>& title) {
  return application().msgBox(prompt, buttons, title);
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
