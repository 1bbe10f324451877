#include "hostsim/forms.h"

#include "host/runtime/convert.h"
#include "hostsim/call_log.h"
#include "hostsim/new_objects.h"
#include "hostsim/scripted_user.h"

namespace vel::hostsim {

// The starting value fixes the type that later code relies on: click reads a check box with
// rawBool, and doSetValue compares new values with the old one. Other kinds keep the default
// value. A null log just means that nothing is recorded.
ScriptedControl::ScriptedControl(std::string owner, std::string name, ControlKind kind, CallLog* log)
    : owner_(std::move(owner)), name_(std::move(name)), kind_(kind), log_(log) {
  if (kind_ == ControlKind::CheckBox || kind_ == ControlKind::OptionButton)
    value_ = Value::boolean(false);
  else if (kind_ == ControlKind::TextBox || kind_ == ControlKind::ComboBox || kind_ == ControlKind::ListBox)
    value_ = Value::text("");
}

// Builds lines such as "ChartRangeDialog.CommandButton1.Visible=False" from owner, control and
// member.
void ScriptedControl::logLine(const std::string& member, const std::string& text) {
  if (log_) log_->add(owner_ + "." + name_ + "." + member + "=" + text);
}

// Drops the items and the selection only: the control's value stays, and onChange is not run.
void ScriptedControl::clear() {
  VEL_HOST_CALL("Control.Clear");
  if (beforeModify) beforeModify("Clear");
  items_.clear();
  listIndex_ = -1;
}

// The hook runs before the field changes, so if it throws, the old caption stays and no line is
// logged. The other setters keep the same order.
void ScriptedControl::setCaption(const std::string& text) {
  VEL_HOST_CALL("Control.Caption put");
  if (beforeModify) beforeModify("Caption");
  caption_ = text;
  logLine("Caption", valueText(Value::text(text)));
}

void ScriptedControl::setVisible(bool on) {
  VEL_HOST_CALL("Control.Visible put");
  if (beforeModify) beforeModify("Visible");
  visible_ = on;
  logLine("Visible", on ? "True" : "False");
}

void ScriptedControl::setEnabled(bool on) {
  VEL_HOST_CALL("Control.Enabled put");
  if (beforeModify) beforeModify("Enabled");
  enabled_ = on;
  logLine("Enabled", on ? "True" : "False");
}

void ScriptedControl::setBackColor(int32_t rgb) {
  VEL_HOST_CALL("Control.BackColor put");
  if (beforeModify) beforeModify("BackColor");
  backColor_ = rgb;
  logLine("BackColor", std::to_string(rgb));
}

// Converts the value to the type the kind holds before comparing, so a check box given the number
// 2 stores True, and giving it 1 afterwards is no change.
void ScriptedControl::doSetValue(const Value& v) {
  VEL_HOST_CALL("Control.Value put");
  if (beforeModify) beforeModify("Value");
  Value nv = v;
  const bool boolean = kind_ == ControlKind::CheckBox || kind_ == ControlKind::OptionButton;
  if (boolean) {
    nv = Value::boolean(v.type() == ValueType::Boolean ? v.rawBool() : toDouble(v) != 0);
  } else if (kind_ != ControlKind::Other) {
    // Text controls hold what they show.
    nv = Value::text(toText(v));
  }
  logLine("Value", valueText(nv));
  // The write is already logged, but an unchanged value raises no event; this also ends the
  // recursion when a change handler writes the same value back.
  if (nv == value_) return;
  value_ = nv;
  if (kind_ == ControlKind::ComboBox || kind_ == ControlKind::ListBox) {
    // The index follows the text: with items "A", "B", "B" the value "B" selects index 1, the
    // first match, and a text not in the list leaves -1.
    listIndex_ = -1;
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == value_.rawText()) {
        listIndex_ = static_cast<int>(i);
        break;
      }
  }
  // The rest of the group is dealt with before onChange, so the handler sees the group settled.
  if (kind_ == ControlKind::OptionButton && value_.rawBool() && onSelectedInGroup) onSelectedInGroup(*this);
  if (onChange) onChange(*this);
}

void ScriptedControl::doSetListIndex(int index) {
  VEL_HOST_CALL("Control.ListIndex put");
  // With three items -1 to 2 are accepted, -1 meaning no selection. The cast keeps the comparison
  // signed; against an unsigned size -1 would count as huge.
  if (index < -1 || index >= static_cast<int>(items_.size()))
    fail(ErrorNumber::HostCall, "list index " + std::to_string(index) + " outside the list of " + name_);
  if (beforeModify) beforeModify("ListIndex");
  if (log_) log_->add(owner_ + "." + name_ + ".ListIndex=" + std::to_string(index));
  // Stored before the equality test, so moving between two items with the same text changes the
  // index without running onChange.
  listIndex_ = index;
  Value nv = Value::text(index < 0 ? std::string() : items_[static_cast<std::size_t>(index)]);
  if (nv == value_) return;
  value_ = nv;
  if (onChange) onChange(*this);
}

// Check boxes and option buttons act through setValue, so their event is Change; onClick is run
// for the other kinds.
void ScriptedControl::click() {
  if (kind_ == ControlKind::CheckBox) {
    setValue(Value::boolean(!value_.rawBool()));
  } else if (kind_ == ControlKind::OptionButton) {
    setValue(Value::boolean(true));
  } else {
    if (log_) log_->add(owner_ + "." + name_ + ".Click");
    if (onClick) onClick(*this);
    throwIfRunStopped();
  }
}

// ---- ScriptedForm -----------------------------------------------------------

ScriptedForm::ScriptedForm(int objectType, std::string name)
    : objectType_(objectType), name_(std::move(name)) {}

// A control added under an existing name takes the old one's place in the map. The control
// receives the log the form has at this moment.
ScriptedControl& ScriptedForm::addControl(const std::string& name, ControlKind kind) {
  auto c = std::make_shared<ScriptedControl>(name_, name, kind, log_);
  controls_[name] = c;
  if (kind == ControlKind::OptionButton) {
    // Runs at selection time, so group names given after the control was added still count.
    c->onSelectedInGroup = [this](ScriptedControl& chosen) {
      for (auto& [n, other] : controls_)
        if (other.get() != &chosen && other->kind() == ControlKind::OptionButton &&
            other->groupName() == chosen.groupName())
          other->preset(Value::boolean(false));
    };
  }
  return *c;
}

ScriptedControl& ScriptedForm::get(const std::string& name) {
  auto it = controls_.find(name);
  if (it == controls_.end()) fail(ErrorNumber::HostCall, "dialog " + name_ + " has no control " + name);
  return *it->second;
}

std::shared_ptr<model::Control> ScriptedForm::control(const std::string& name) {
  VEL_HOST_CALL("UserForm.Controls");
  get(name);
  return lookedUp(controls_.at(name));
}

// Ends a modal show without unloading, so Terminate does not run and the controls can still be
// read.
void ScriptedForm::hide() {
  VEL_HOST_CALL("UserForm.Hide");
  shown_ = false;
  if (log_) log_->add(name_ + ".Hide");
}

// A set onCloseBox replaces the unload, so the callback has to unload the form itself.
void ScriptedForm::closeBox() {
  if (onCloseBox)
    onCloseBox(*this);
  else
    unload();
}

// The flag is set before onTerminate, so a handler that unloads the form again returns at once.
// Later shows fail on the same flag.
void ScriptedForm::unload() {
  if (unloaded_) return;
  unloaded_ = true;
  shown_ = false;
  if (log_) log_->add(name_ + ".Unload");
  if (onTerminate) onTerminate(*this);
}

void ScriptedForm::doShow(int style) {
  VEL_HOST_CALL("UserForm.Show");
  if (unloaded_) fail(ErrorNumber::HostCall, "dialog " + name_ + " was unloaded");
  if (log_) log_->add(name_ + ".Show(" + std::to_string(style) + ")");
  shown_ = true;
  lastStyle_ = style;
  if (style == 0) return;  // modeless: back at once, later clicks are entries of their own
  // Without a user or a script nobody could close a modal form, so it is unloaded at once and its
  // Terminate still runs.
  auto script = user_ ? user_->nextDialogScript(objectType_) : nullptr;
  if (!script) {
    if (user_) user_->noteUnexpected("modal dialog " + name_ + " shown without a script");
    unload();
    return;
  }
  script(*this);
  // A script that hid or unloaded the form passes; one that left it open is noted, and the form is
  // unloaded so that the modal call can return.
  if (shown_ && !unloaded_) {
    if (user_) user_->noteUnexpected("modal dialog " + name_ + " still open after its script");
    unload();
  }
}

}  // namespace vel::hostsim
