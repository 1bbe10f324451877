// Binding the library to the host workbook and tearing it down.
#pragma once

#include "host/entry/entry.h"

namespace vel::abi {

// SetThisWorkbook(workbook): binds the runtime and initialises the modules;
// without a workbook (absent, Empty or a null object) it terminates them.
Value setThisWorkbook(entry::Args& args);
// TearDown: terminates the modules and unloads the runtime.
Value tearDown(entry::Args& args);
// The before-close entry: handleBeforeClose(Cancel) with Cancel by reference.
Value handleBeforeClose(entry::Args& args);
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
