// The date picker. Layout and notation: see the header.
#include "workbook/date_picker_dialog.h"

#include "host/runtime/convert.h"
#include "records/job_record.h"

namespace vel::workbook {

namespace {

// The serial of a day of the calendar. The host has no date for a month
// outside 1 to 12 here, a day outside its month or a year outside its
// dates: those fail.
double calendarDay(int year, int month, int day) {
  if (month < 1 || month > 12) fail(ErrorNumber::InvalidCall, "no month " + std::to_string(month));
  const double serial = dateSerial(year, month, day);
  const CivilDate c = civilDateOf(serial);
  if (c.day != day) fail(ErrorNumber::InvalidCall, "no day " + std::to_string(day) + " in that month");
  return serial;
}

int daysInMonth(int year, int month) {
  const double nextFirst = month == 12 ? dateSerial(year + 1, 1, 1) : dateSerial(year, month + 1, 1);
  return civilDateOf(nextFirst - 1).day;
}

// An unset list value: an empty text (Empty reads as one too).
bool isEmptyText(const Value& v) {
  return v.isEmpty() || (v.type() == ValueType::String && v.rawText().empty());
}

}  // namespace

model::Control& DatePickerDialog::control(const std::string& name) const {
  return controls_.control(*form_, name);
}

model::Control& DatePickerDialog::dayLabel(int n) const { return control("Label" + std::to_string(n)); }

void DatePickerDialog::initialize() {
  const double picked = datePickerState().pickedDate;
  const CivilDate shown = civilDateOf(picked);
  model::Control& year = control("ComboBox1");
  model::Control& month = control("ComboBox2");
  for (int i = -3; i <= 3; ++i) year.addItem(numberText(shown.year + i));
  for (int m = 1; m <= 12; ++m) month.addItem(numberText(m));
  // Each raises its list's Change: the year draws nothing yet (no month),
  // the month draws the calendar.
  year.setValue(Value::integer(static_cast<int16_t>(shown.year)));
  month.setValue(Value::integer(static_cast<int16_t>(shown.month)));
}

void DatePickerDialog::drawDatePickerMonth() {
  const Value yearValue = control("ComboBox1").value();
  const Value monthValue = control("ComboBox2").value();
  if (isEmptyText(yearValue) || isEmptyText(monthValue)) return;
  const int y = toInt16(yearValue);
  const int m = toInt16(monthValue);

  const int32_t background = form_->backColor();
  for (int n = 1; n <= kDayLabelCount; ++n) {
    dayLabel(n).setCaption("");
    dayLabel(n).setBackColor(background);
  }
  // A failure below leaves the labels as far as they were drawn.
  const double first = calendarDay(y, m, 1);
  const int w = weekdayOf(first) - 1;
  const int days = daysInMonth(y, m);
  const double picked = datePickerState().pickedDate;
  for (int d = 1; d <= days; ++d) {
    model::Control& label = dayLabel(d + w);
    label.setCaption(numberText(d));
    // Date and time of day: a pickedDate with a time is shown in its month
    // but not marked.
    if (dateSerial(y, m, d) == picked) label.setBackColor(kPickedDayColor);
  }
}

void DatePickerDialog::showPreviousDatePickerMonth() {
  // Each assignment raises its list's Change, which draws: a year change
  // draws once with the old month before the month follows.
  model::Control& year = control("ComboBox1");
  model::Control& month = control("ComboBox2");
  if (toDouble(month.value()) == 1) {
    year.setValue(Value::number(toDouble(year.value()) - 1));
    month.setValue(Value::number(12));
  } else {
    month.setValue(Value::number(toDouble(month.value()) - 1));
  }
}

void DatePickerDialog::showNextDatePickerMonth() {
  model::Control& year = control("ComboBox1");
  model::Control& month = control("ComboBox2");
  if (toDouble(month.value()) == 12) {
    year.setValue(Value::number(toDouble(year.value()) + 1));
    month.setValue(Value::number(1));
  } else {
    month.setValue(Value::number(toDouble(month.value()) + 1));
  }
}

void DatePickerDialog::pickDatePickerDay(int16_t n) {
  const std::string caption = dayLabel(n).caption();
  if (caption.empty()) return;  // a label outside the month
  const double day = calendarDay(toInt16(control("ComboBox1").value()), toInt16(control("ComboBox2").value()),
                                 toInt16(Value::text(caption)));
  DatePickerState& state = datePickerState();
  state.pickedDate = day;
  state.datePickedFlag = true;
  const auto& unload = binding().services.unloadDialog;
  if (!unload) fail(ErrorNumber::HostCall, "the host cannot close dialogs");
  unload(*form_);
}

// ---- module state -----------------------------------------------------------------

DatePickerState& datePickerState() {
  return moduleState<DatePickerState>();
}

namespace {
void resetDatePickerState() { datePickerState() = DatePickerState{}; }
}  // namespace

ModuleDescriptor datePickerModule() {
  return {"datePicker", nullptr, resetDatePickerState, resetDatePickerState};
}

Value dayLabelClicked(const Value& form, int16_t n) {
  datePickerState().dialogs.of(form)->pickDatePickerDay(n);
  return Value();
}

void setPickedDate(const Value& v) {
  const double serial = records::toDateSerial(v);
  civilDateOf(serial);  // a date of the host's, or the assignment fails
  datePickerState().pickedDate = serial;
}

void setDatePickedFlag(const Value& v) { datePickerState().datePickedFlag = toDouble(v) != 0; }

}  // namespace vel::workbook
