// The instances of one of the workbook's dialogs that the host has made, by
// their form, and the default instance: made on first use, forgotten when
// its dialog closes.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/model/model.h"
#include "host/runtime/failure.h"
#include "host/runtime/run.h"
#include "host/runtime/value.h"

namespace vel::workbook {

// The form a dialog event or a dialog method carries as its first argument.
inline std::shared_ptr<model::UserForm> dialogForm(const Value& v) {
  if (!v.isObject()) fail(ErrorNumber::ObjectRequired, "the dialog call carries no dialog");
  return model::as<model::UserForm>(v.rawObject(), model::ObjectKind::UserForm);
}

// Dialog: a controller constructed from its form, with form() giving it back.
template <class Dialog>
struct DialogInstances {
  std::map<const model::Object*, std::shared_ptr<Dialog>> instances;
  std::shared_ptr<Dialog> defaultInstance;

  // The instance behind a form (made when the host raised no Initialize).
  std::shared_ptr<Dialog> of(const std::shared_ptr<model::UserForm>& form) {
    auto& slot = instances[form.get()];
    if (!slot) slot = std::make_shared<Dialog>(form);
    return slot;
  }
  std::shared_ptr<Dialog> of(const Value& form) { return of(dialogForm(form)); }

  // Initialize: the first instance becomes the default one when none is set.
  std::shared_ptr<Dialog> initialize(const Value& form) {
    auto instance = of(form);
    if (!defaultInstance) defaultInstance = instance;
    return instance;
  }

  // Terminate: the instance goes, and with it the default when it was that.
  // Answers the instance that went (null when the form was unknown).
  std::shared_ptr<Dialog> terminate(const Value& form) {
    auto it = instances.find(dialogForm(form).get());
    if (it == instances.end()) return nullptr;
    auto gone = it->second;
    if (defaultInstance == gone) defaultInstance.reset();
    instances.erase(it);
    return gone;
  }

  // The default instance, made through the host's createUserObject when none
  // is set (its Initialize registers it).
  Dialog& defaultDialog(int objectType) {
    if (!defaultInstance) {
      const auto& create = binding().services.createUserObject;
      if (!create) fail(ErrorNumber::HostCall, "the host offers no dialogs");
      auto object = create(objectType);
      if (!object)
        fail(ErrorNumber::HostCall, "the host made no dialog of type " + std::to_string(objectType));
      auto instance = of(model::as<model::UserForm>(object, model::ObjectKind::UserForm));
      if (!defaultInstance) defaultInstance = instance;
    }
    return *defaultInstance;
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
    instances[&dialog->form()] = dialog;
  }
};

}  // namespace vel::workbook
