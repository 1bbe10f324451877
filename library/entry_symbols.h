// Only preprocessed, never compiled: the exported symbol of every row of the
// entry table, each followed by ";". The build makes the linker's version
// script from them (library/version_script.cmake).
#include "library/entry_rows.h"

#define VEL_ENTRY(K, name, sym, ...) sym;
#include "library/entries.def"
