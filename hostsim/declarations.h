// The macro-language module that binds the workbook to the Windows DLLs
// (velcalc64.dll, velcalc32.dll), generated from the library's entry table
// and the workbook's wiring tables (the sheets with their document types,
// the sheets' change handlers, the dialogs by createUserObject type):
//
//   velcalc declarations > velcalc.bas            the module, imported into the workbook
//   velcalc declarations ThisWorkbook             the code of the document module ThisWorkbook
//   velcalc declarations forms                    the code modules of the six forms and of the
//                                                 sheet with a button, one part each
//
// The module is pure ASCII: texts with other characters (the sheet names) are
// built with ChrW, so the file imports the same whatever the host's code
// page. Lines end with CR LF, as the host's module import reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vel::hostsim {

class LoadedLibrary;

struct TableEntry {
  std::string name;    // "computeArcCos", "ToothThickness.NumberOfTeeth.Let"
  std::string symbol;  // the exported symbol of the 64-bit DLL
  int32_t kind = 0;    // VEL_KIND_*
  // The row's parameter list, "number x" (host/entry/params.h); none where
  // the row declares none.
  std::optional<std::string> params;
};

// The entry table of a loaded library, read through velEntryCount,
// velEntryName, velEntrySymbol and velEntryKind, with each row's parameter
// list. Fails (vel::Failure) when the library lacks them.
std::vector<TableEntry> readEntryTable(const LoadedLibrary& library);

// The module for that table. Fails (vel::Failure) when the table lacks an
// entry the module's own procedures call (registerHostService,
// registerDocumentObject, SetThisWorkbook, TearDown, the before-close entry).
std::string declarationsModule(const std::vector<TableEntry>& table);

// The code modules of the workbook's forms, from their event table
// (hostsim/form_events.h), and of the sheets with embedded buttons: each
// part starts with a comment line naming its module. A form's event
// procedures call the entries through Declares of the form's own, the same
// as the module's; a sheet's button procedures call the module's wrappers.
// An event whose entry the table lacks is a comment line instead. Fails
// (vel::Failure) as declarationsModule does.
std::string formsCode(const std::vector<TableEntry>& table);

// The code of the document module ThisWorkbook: its open, before-close and
// sheet change events call the module's procedures.
std::string thisWorkbookCode();

// A text as a macro-language expression of ASCII characters only: runs of
// printable ASCII as quoted literals, every other character as
// ChrW(&H....) (UTF-16 units), joined with " & ". `utf8` is UTF-8.
std::string basicTextExpression(std::string_view utf8);

}  // namespace vel::hostsim
