// The date picker: a month calendar that returns one picked day. A caller
// sets pickedDate to the date to show, shows the dialog (createUserObject
// type 4; no command of the workbook opens it) and, once it has closed,
// reads datePickedFlag and pickedDate.
//
// Layout: ComboBox1 the year (pickedDate's year -3 to +3), ComboBox2 the
// month (1 to 12), Label1 to Label37 the days, seven to a row from Sunday:
// day d of a month whose first day has the weekday w (Sunday 0) is on label
// d + w. Dates are host date serials.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/model/model.h"
#include "host/runtime/run.h"
#include "host/runtime/value.h"
#include "workbook/dialog_instances.h"

namespace vel::workbook {

inline constexpr int kDatePickerDialogType = 4;
inline constexpr int kDayLabelCount = 37;  // a 31-day month starting on a Saturday
// The background of the label of pickedDate's day.
inline constexpr int32_t kPickedDayColor = model::rgb(200, 200, 200);

class DatePickerDialog {
 public:
  explicit DatePickerDialog(std::shared_ptr<model::UserForm> form) : form_(std::move(form)) {}

  model::UserForm& form() const { return *form_; }

  void initialize();
  // Draws the month the two lists show; nothing while either is empty.
  void drawDatePickerMonth();
  void showPreviousDatePickerMonth();
  void showNextDatePickerMonth();
  // Picks the day on label n and closes the dialog; an empty label does nothing.
  void pickDatePickerDay(int16_t n);

 private:
  model::Control& control(const std::string& name) const;
  model::Control& dayLabel(int n) const;

  std::shared_ptr<model::UserForm> form_;
  mutable model::ControlCache controls_;
};

struct DatePickerState {
  DialogInstances<DatePickerDialog> dialogs;
  double pickedDate = 0;        // in: the date shown first; out: the day clicked, at midnight
  bool datePickedFlag = false;  // set when a day is clicked, never cleared by the dialog
};
DatePickerState& datePickerState();
ModuleDescriptor datePickerModule();

// The click of day label n of the dialog: picks the day on it.
Value dayLabelClicked(const Value& form, int16_t n);

// The public variables as the host sets them: a date serial or a date text,
// within the host's dates; a flag as the host converts it to Boolean.
void setPickedDate(const Value& v);
void setDatePickedFlag(const Value& v);

}  // namespace vel::workbook
