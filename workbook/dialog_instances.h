// The bookkeeping every dialog of the workbook keeps: its instances by their
// host form, and the default instance, made on first use through the host's
// createUserObject service, remembered by the dialog's Initialize when none
// is, forgotten by its Terminate.
//
// A dialog event hands in the form; the instance behind it is made when the
// host raised no Initialize for it, so that an event never finds nothing.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/model/model.h"
#include "host/runtime/run.h"
#include "host/runtime/value.h"

namespace vel::workbook {

// The form a dialog event carries; a value that is no form fails.
std::shared_ptr<model::UserForm> dialogFormOf(const Value& v);

// A new form of that createUserObject type, made by the host (which raises
// its Initialize meanwhile); fails when the host makes none.
std::shared_ptr<model::UserForm> createDialogForm(int objectType, const std::string& what);

// The number a control's value means, when the runtime's number conversion
// takes it; a text box emptied by the user holds the empty text, no number.
std::optional<double> numberInControl(const Value& v);

template <class Dialog>
struct DialogInstances {
  // By the host form's identity (model::Object::identity).
  std::map<const void*, std::shared_ptr<Dialog>> instances;
  std::shared_ptr<Dialog> defaultInstance;

  std::shared_ptr<Dialog> of(const std::shared_ptr<model::UserForm>& form) {
    auto& slot = instances[form->identity()];
    if (!slot) slot = std::make_shared<Dialog>(form);
    return slot;
  }
  std::shared_ptr<Dialog> of(const Value& form) { return of(dialogFormOf(form)); }

  // Initialize: the instance of the form, the default one when none is set.
  std::shared_ptr<Dialog> initialized(const Value& form) {
    auto instance = of(form);
    if (!defaultInstance) defaultInstance = instance;
    return instance;
  }

  // Terminate: the instance is released with its form. Answers the
  // instance that went (null when the form was unknown).
  std::shared_ptr<Dialog> terminated(const Value& form) {
    auto it = instances.find(dialogFormOf(form)->identity());
    if (it == instances.end()) return nullptr;
    auto gone = it->second;
    if (defaultInstance == gone) defaultInstance.reset();
    instances.erase(it);
    return gone;
  }

  // The default instance, made through the host when none is set. The
  // caller holds it while it shows the dialog: closing forgets it here.
  std::shared_ptr<Dialog> defaultOrNew(int objectType, const std::string& what) {
    if (!defaultInstance) {
      auto instance = of(createDialogForm(objectType, what));
      if (!defaultInstance) defaultInstance = instance;
    }
    return defaultInstance;
  }

  // A stopped run forgets the module state, but not a modeless dialog while
  // it is shown: the user goes on working with it, and opening it again must
  // bring up that dialog, not a second one. Its later events and its
  // Terminate find it through its form.
  void resetKeepingShownDefault() {
    auto dialog = defaultInstance;
    const bool shown = dialog && isShown(dialog->form());
    *this = DialogInstances{};
    if (!shown) return;
    defaultInstance = dialog;
    instances[dialog->form().identity()] = dialog;
  }
};

}  // namespace vel::workbook
