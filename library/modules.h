// The library's parts that the binding takes from the composition root: the
// modules in module order, for initialisation, termination and the state
// reset of a stopped run, and the workbook's before-close handler.
#pragma once

#include "host/abi/binding.h"

namespace vel::library {

const abi::LibraryParts& libraryParts();

}  // namespace vel::library
