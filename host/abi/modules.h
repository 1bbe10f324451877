// The library's modules in module order, for initialisation, termination
// and the state reset of a stopped run. Defined in library/modules.cpp,
// the one place that knows every subsystem.
#pragma once

#include <functional>
#include <vector>

#include "host/runtime/run.h"

namespace vel::abi {

std::vector<ModuleDescriptor> libraryModules();

// The workbook's before-close handler; answers true when the close is to be
// cancelled. Empty while no module handles it.
std::function<bool()>& beforeCloseHook();

}  // namespace vel::abi
