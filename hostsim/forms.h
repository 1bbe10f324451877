// Dialogs and controls of the stand-in host.
//
// ScriptedForm is a generic dialog: controls by name, a caption, shown or
// not. A dialog of the workbook is made by a form factory registered for its
// createUserObject type number; the factory adds the controls and connects
// their events to library entries (through the Session). A modal Show runs
// the scripted user's interaction for that dialog and returns when it ends.
//
// ScriptedControl serves as text box, combo box, list box, check box, option
// button, label and command button, and as an embedded control of a sheet.
// Setting Value (or ListIndex) to a different value raises the change event
// (Change, or Click for check boxes and option buttons) synchronously;
// setting the same value raises none. Control events fire whatever
// Application.EnableEvents is.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/model/model.h"
#include "hostsim/call_count.h"

namespace vel::hostsim {

class CallLog;
class ScriptedUser;

enum class ControlKind { Label, TextBox, ComboBox, ListBox, CheckBox, OptionButton, CommandButton, Other };

class ScriptedControl : public model::Control {
 public:
  // `owner` names the dialog or the sheet in log lines.
  ScriptedControl(std::string owner, std::string name, ControlKind kind, CallLog* log = nullptr);

  std::string name() override {
    VEL_HOST_CALL("Control.Name");
    return name_;
  }
  Value value() override {
    VEL_HOST_CALL("Control.Value get");
    return value_;
  }
  int listIndex() override {
    VEL_HOST_CALL("Control.ListIndex get");
    return listIndex_;
  }
  void addItem(const std::string& text) override {
    VEL_HOST_CALL("Control.AddItem");
    items_.push_back(text);
  }
  // Empties the list and the choice; the text stays and no event is raised.
  void clear() override;
  std::string caption() override {
    VEL_HOST_CALL("Control.Caption get");
    return caption_;
  }
  void setCaption(const std::string& text) override;
  bool visible() override {
    VEL_HOST_CALL("Control.Visible get");
    return visible_;
  }
  void setVisible(bool on) override;
  bool enabled() override {
    VEL_HOST_CALL("Control.Enabled get");
    return enabled_;
  }
  void setEnabled(bool on) override;
  void setBackColor(int32_t rgb) override;
  std::string groupName() override {
    VEL_HOST_CALL("Control.GroupName get");
    return groupName_;
  }

  ControlKind kind() const { return kind_; }
  // An embedded control of a sheet (not of a dialog): its Visible is its
  // OLEObject's, as on the host, and the control itself answers none.
  bool onSheet = false;
  const std::vector<std::string>& items() const { return items_; }
  int32_t backColor() const { return backColor_; }
  void setGroupName(const std::string& g) override {
    VEL_HOST_CALL("Control.GroupName put");
    groupName_ = g;
  }
  void setLog(CallLog* log) { log_ = log; }

  // Events, connected by the dialog's factory.
  std::function<void(ScriptedControl&)> onChange;  // Change / Click of a value control
  std::function<void(ScriptedControl&)> onClick;   // Click of a command button
  // Runs before every change of a property (an embedded control of a
  // protected sheet refuses them).
  std::function<void(const std::string& member)> beforeModify;
  // Option buttons of one group: selecting one clears the others (no event).
  std::function<void(ScriptedControl&)> onSelectedInGroup;

  // The user: clicks the control (a command button's Click; a check box
  // toggles), or types/picks a value (the same as a program setting it).
  void click();
  void userSets(const Value& v) { setValue(v); }
  // Sets the value without raising an event (dialog set-up in tests).
  void preset(const Value& v) { value_ = v; }

 protected:
  friend class NewObjectAccess;  // hostsim/new_objects.cpp forwards to these
  void doSetValue(const Value& v) override;
  void doSetListIndex(int index) override;

 private:
  void logLine(const std::string& member, const std::string& text);
  std::string owner_, name_;
  ControlKind kind_;
  CallLog* log_;
  Value value_;
  int listIndex_ = -1;
  std::vector<std::string> items_;
  std::string caption_, groupName_;
  bool visible_ = true, enabled_ = true;
  int32_t backColor_ = 0;
};

class ScriptedForm : public model::UserForm {
 public:
  ScriptedForm(int objectType, std::string name);

  int objectType() override {
    VEL_HOST_CALL("UserForm.ObjectType");
    return objectType_;
  }
  void hide() override;
  bool visible() override {
    VEL_HOST_CALL("UserForm.Visible get");
    return shown_;
  }
  std::shared_ptr<model::Control> control(const std::string& name) override;
  std::string caption() override {
    VEL_HOST_CALL("UserForm.Caption get");
    return caption_;
  }
  void setCaption(const std::string& text) override {
    VEL_HOST_CALL("UserForm.Caption put");
    caption_ = text;
  }
  void setBackColor(int32_t rgb) override {
    VEL_HOST_CALL("UserForm.BackColor put");
    backColor_ = rgb;
  }

  const std::string& name() const { return name_; }
  ScriptedControl& addControl(const std::string& name, ControlKind kind);
  // A control by name; a missing name fails (HostCall).
  ScriptedControl& get(const std::string& name);
  bool hasControl(const std::string& name) const { return controls_.count(name) != 0; }
  bool isShown() const { return shown_; }
  bool isUnloaded() const { return unloaded_; }
  int lastShowStyle() const { return lastStyle_; }
  int32_t backColor() override {
    VEL_HOST_CALL("UserForm.BackColor get");
    return backColor_;
  }

  // Set by the Session when it creates the dialog.
  void attach(ScriptedUser* user, CallLog* log) {
    user_ = user;
    log_ = log;
    for (auto& [n, c] : controls_) c->setLog(log);
  }
  // Life-cycle events, connected by the factory: Initialize runs when the
  // Session has created the dialog, Terminate when it is unloaded.
  std::function<void(ScriptedForm&)> onInitialize;
  std::function<void(ScriptedForm&)> onTerminate;
  // The user closes the dialog with its close box (QueryClose); the default
  // unloads it.
  std::function<void(ScriptedForm&)> onCloseBox;

  // The user closes the dialog with the close box.
  void closeBox();
  // Unloads the dialog (the unloadDialog service, or the close box):
  // Terminate runs once, the dialog is hidden and stays unloaded.
  void unload();

 protected:
  friend class NewObjectAccess;
  void doShow(int style) override;

 private:
  int objectType_;
  std::string name_, caption_;
  int32_t backColor_ = 0;
  bool shown_ = false, unloaded_ = false;
  int lastStyle_ = -1;
  ScriptedUser* user_ = nullptr;
  CallLog* log_ = nullptr;
  std::map<std::string, std::shared_ptr<ScriptedControl>> controls_;
};

}  // namespace vel::hostsim
