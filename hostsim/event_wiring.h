// The workbook's event procedures in the stand-in: which library entry each
// host event runs, and the buttons' macros by name.
//
// As the host does it:
// - a sheet's change event, the workbook's open and its before-close run
//   only while Application.EnableEvents is on;
// - a button runs its macro whatever the events switch says (which is how
//   the recovery macro enableEvents can switch events back on).
// An event whose entry the loaded library lacks does nothing, so a handler
// starts working once the library has it.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace vel::hostsim {

class Session;

// The entries of the workbook's open and before-close events.
inline constexpr const char* kOpenEntry = "onWorkbookOpen";
inline constexpr const char* kBeforeCloseEntry = "handleBeforeClose";

struct SheetHandler {
  const char* sheet;
  const char* entry;
};
// The sheets whose code has a change event procedure, with the entry each
// one's change event runs (the changed range as args[0]).
std::span<const SheetHandler> changeHandlers();

// Connects the change event of each sheet that has a handler to its entry.
// Every session does this when it is made.
void wireWorkbookEvents(Session& session);
// Disconnects them again, when the session ends before its workbook.
void unwireWorkbookEvents(Session& session);

// The workbook's open event (after the session is bound): runs
// onWorkbookOpen. True when the handler ran.
bool raiseWorkbookOpen(Session& session);

// The workbook's before-close event with the host's Cancel flag: runs the
// before-close entry with Cancel by reference. Gives Cancel as the handler
// left it (true keeps the workbook open).
bool raiseBeforeClose(Session& session, bool cancel = false);

struct SheetButton {
  const char* sheet;
  const char* button;
  const char* macro;
};
// The embedded buttons of the sheets and the macro each one's click runs.
std::span<const SheetButton> sheetButtons();

// The entry that a button's macro runs; nullopt when the library has none.
// A macro of a sheet's own code is named "<sheet name>.<macro>".
std::optional<std::string> macroEntry(Session& session, const std::string& macro);
// The same for a library that has the entries `hasEntry` says.
std::optional<std::string> macroEntry(const std::function<bool(const std::string&)>& hasEntry,
                                      const std::string& macro);
// The entry that an embedded button of a sheet runs when it is clicked.
std::optional<std::string> buttonEntry(Session& session, const std::string& sheet, const std::string& button);
// Presses a button whose macro is `macro`; fails (vel::Failure) when the
// library has no entry for it.
void runMacro(Session& session, const std::string& macro);

}  // namespace vel::hostsim
