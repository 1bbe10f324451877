// The workbook's dialogs as stand-in forms, by createUserObject type. Each
// maker adds the dialog's controls by their form names and wires their
// events to the library's handler entries from the forms' event table
// (hostsim/form_events.h).
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "hostsim/forms.h"

namespace vel::hostsim {

class Session;

// Type 3: the standard hob profile dialog.
std::shared_ptr<ScriptedForm> makeStandardProfileForm(Session& session);
// Type 0: the rough pass placement dialog (modeless).
std::shared_ptr<ScriptedForm> makeRoughPassForm(Session& session);
// Type 5: the navigation menu (modeless).
std::shared_ptr<ScriptedForm> makeNavigationMenuForm(Session& session);
// Type 1: the chart range dialog (modeless).
std::shared_ptr<ScriptedForm> makeChartRangeForm(Session& session);
std::shared_ptr<ScriptedForm> makeStockAllowanceForm(Session& session);  // type 2: the stock allowance dialog
std::shared_ptr<ScriptedForm> makeDatePickerForm(Session& session);      // type 4: the date picker

// The form names of the workbook's dialogs, indexed by their createUserObject
// type (0 to 5); the types after them are classes of the library.
std::span<const char* const> dialogFormNames();
// The createUserObject type of a dialog of the workbook by its form name
// ("StandardProfileDialog"); none for any other name.
std::optional<int> dialogObjectType(const std::string& formName);

}  // namespace vel::hostsim
