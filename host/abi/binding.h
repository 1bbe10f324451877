// Binding the library to the host workbook and tearing it down.
#pragma once

#include <vector>

#include "host/entry/entry.h"
#include "host/runtime/run.h"

namespace vel::abi {

// What the composition root hands the binding, which knows no subsystem: the
// modules in module order, and the workbook's before-close handler (true:
// cancel the close; null while no module handles it).
struct LibraryParts {
  std::vector<ModuleDescriptor> (*modules)() = nullptr;
  bool (*beforeCloseCancels)() = nullptr;
};

// SetThisWorkbook(workbook): binds the runtime and initialises the modules
// of `parts`; without a workbook (absent, Empty or a null object) it
// terminates them.
Value setThisWorkbook(entry::Args& args, const LibraryParts& parts);
// TearDown: terminates the modules and unloads the runtime.
Value tearDown(entry::Args& args);
// The before-close entry: handleBeforeClose(Cancel) with Cancel by reference.
Value handleBeforeClose(entry::Args& args, const LibraryParts& parts);
// registerDocumentObject(type number, object): numbers outside the
// workbook's table are ignored.
Value registerDocumentObject(entry::Args& args);
// registerHostService(name, function): createAutomationObject,
// createUserObject, unloadDialog, writeDebugLine.
Value registerHostService(entry::Args& args);
#if defined(_WIN32)
// The address of a host service as the host's macro language hands it over
// (AddressOf): a Long on 32 bits, negative above 2 GB, or a LongLong on 64
// bits (an exact Double); null for none. Anything else fails.
void* callbackAddress(const Value& fn);
#endif

void initializeModules();
void terminateModules();

// Whether `type` is one of the workbook's document type numbers.
bool isDocumentType(int type);

}  // namespace vel::abi
