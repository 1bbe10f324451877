// Job files of the velcalc command: what a user does with the workbook, one
// command a line, run against a session of the stand-in host.
//
// "#" starts a comment; fields are separated by blanks; a field with blanks
// is written in double quotes. A VALUE that reads as a decimal number is a
// Double, any other a text; prefix "text:" keeps a number-looking text a text,
// prefix "path:" turns a file path into the full path the library needs
// (path:build/gear-job/records.db).
//
// A relative PATH (of file, folder, newfolder and path:) is taken from the
// folder the command runs in, which is also the stand-in workbook's folder;
// the NC export's folder browser is rooted there, so the folder it is given
// must be that folder or one below it.
//
// Set-up of the workbook (as the workbook file holds it):
//   sheet NAME                   the sheet the following cell, print, protect lines use
//   cell ADDRESS VALUE           writes a value (typed input) into that sheet
//   unprotect / protect          unprotects or protects that sheet, as the user can
//
// What the user does by hand:
//   activate SHEET               clicks the sheet's tab: it becomes the active sheet
//   select [SHEET!]ADDRESS       selects cells of the active sheet (of SHEET, activated
//                                first); the first one becomes the active cell
//   type [SHEET!]ADDRESS VALUE   selects the cell and types VALUE into the active cell:
//                                the sheet's change event runs while events are on; on a
//                                locked cell of a protected sheet the host refuses it
//                                (prints "refused: ...", writes nothing, the job goes on)
//   answer N                     answers the next message box (1 OK, 6 Yes, 7 No, 2 Cancel)
//   answer N TEXT                answers N to every later message box whose prompt contains
//                                TEXT, without taking a queued answer: for a box that shows
//                                on some runs of the job only (an empty records database on
//                                the first run, files to overwrite on the next)
//   file PATH / folder PATH      picks PATH (an existing file / folder) in the next
//                                open-file dialog / folder browser
//   cancel file / cancel folder  cancels the next open-file dialog / folder browser
//   newfolder PATH               makes the folder PATH, with the folders above it, unless
//                                it is there (as the user does in the file manager)
//   dialog NAME                  the dialog the following control lines act in
//                                (RoughPassPlacementDialog, ChartRangeDialog,
//                                StockAllowanceDialog, StandardProfileDialog,
//                                DatePickerDialog, NavigationMenu)
//   fill CONTROL TEXT            types TEXT into a text box (or a combo box's text)
//   pick CONTROL ITEM            picks ITEM of a combo box's or list box's list
//   press CONTROL                clicks a command button (a check box toggles, an
//                                option button is chosen)
//   closebox                     closes the dialog with its close box
//                                Control lines act at once in a dialog that is open;
//                                otherwise the ones up to the next other line are what
//                                the user does in the dialog's next modal showing
//                                (a job whose dialog never showed for them stops at
//                                the end, naming the first of them).
//   open                         the workbook's open event (its handler runs while events
//                                are on, as when the user opens the workbook)
//   macro NAME                   presses a button whose macro is NAME (the entry of that
//                                name, or a sheet's own copy such as 歯厚計算.enableEvents);
//                                runs whatever the events switch says, as buttons do
//   close                        closes the workbook: the before-close question is
//                                answered from the answer lines; prints whether the close
//                                was cancelled; once it is closed, only messages, debug
//                                and argument lines may follow
//
// Calling the library:
//   call ENTRY ARG...            calls an entry; prints "ENTRY(ARGS) = RESULT"
//   new NAME CLASS               creates a class object under NAME
//   set NAME PROPERTY VALUE      sets a property of it
//   member NAME MEMBER ARG...    calls a member of it; prints the result
//   release NAME                 releases it
//
// Looking at the results:
//   print ADDRESS                prints the cells of the current sheet (SHEET!ADDRESS for another)
//   argument N                   prints argument N of the last call or member as it came
//                                back (numbers the entry wrote back by reference)
//   messages                     prints the message boxes shown so far
//   debug                        prints the debug output the library wrote since the last debug line
//
// A bad line (no such command, wrong fields, a missing file, a sheet, cell
// or dialog control that does not exist) prints "velcalc: JOB:N: LINE: why"
// on the error stream and stops the job there: what it did so far stays
// done (cells, files, printed output).
#pragma once

#include <iosfwd>
#include <string>

#include "host/runtime/value.h"

namespace vel::hostsim {

class Session;

// A command-line argument as a library value (see VALUE above).
Value jobValue(const std::string& text);
// A result as the velcalc command prints it.
std::string resultText(const Value& v);

// The state of a session for comparing two runs (the ELF and the Windows
// library, say): what `velcalc run --dump-cells FILE JOB` writes after the
// job. One line a record, fields separated by tabs:
//   cell SHEET ADDRESS TYPE TEXT   every non-empty cell, sheets in workbook
//                                  order, then by row, then by column
//                                  (ADDRESS as "B4"; TYPE Double, String,
//                                  Boolean, Date or Error; a Double or Date
//                                  to 17 significant digits, True/False, an
//                                  error's code)
//   message PROMPT BUTTONS TITLE ANSWER
//                                  every message box in order (TITLE
//                                  "(default)" when none was given)
//   debug TEXT                     every debug line in order
// So that it reads the same on every platform, texts have the workbook's
// folder written as "<folder>", every "\" as "/", and tabs and line breaks
// as \t, \r and \n.
void dumpSession(Session& session, std::ostream& out);

// Runs the job read from `job` (named `jobName` in messages). 0: every line
// ran; 1: it stopped at a bad line.
int runJob(Session& session, std::istream& job, const std::string& jobName, std::ostream& out,
           std::ostream& err);

}  // namespace vel::hostsim
