// The event procedures of the workbook's forms: which library entry each
// event of a form, or of one of its controls, runs, with the form as
// args[0]. The stand-in's form makers wire their controls from this table,
// and `velcalc declarations forms` prints the forms' code modules from it,
// so the two cannot differ.
#pragma once

#include <memory>
#include <span>
#include <string>

namespace vel::hostsim {

class ScriptedForm;
class Session;

// The host's events, by their names in the event procedures.
enum class FormEvent {
  Initialize,  // the form's, once it is made
  QueryClose,  // the form's, once before it goes: args (form, Cancel, CloseMode)
  Terminate,   // the form's, when it is unloaded
  Click,       // a command button's or a label's click
  Change,      // a text box's, combo box's or check box's new value
};

struct FormEventRow {
  const char* form;     // "ChartRangeDialog"
  const char* control;  // "CommandButton1"; empty for the form's own events
  FormEvent event;
  const char* entry;  // "onMoveUpClick"
};

// Every form's rows, form by form.
std::span<const FormEventRow> formEvents();

// "Click", "Initialize", ...
const char* formEventName(FormEvent event);
// The name of the row's event procedure: "UserForm_Initialize",
// "CommandButton1_Click".
std::string eventProcedureName(const FormEventRow& row);

// Connects the events of `form` to the entries of the rows of its name.
// QueryClose runs once however the form goes: by its close box (CloseMode
// 0), which then unloads it, or by an unload from code (CloseMode 1), before
// Terminate. Fails (HostCall) when a row names a control the form lacks.
void wireFormEvents(Session& session, const std::shared_ptr<ScriptedForm>& form);

}  // namespace vel::hostsim
