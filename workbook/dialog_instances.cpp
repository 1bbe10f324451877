#include "workbook/dialog_instances.h"

#include "host/runtime/convert.h"
#include "host/runtime/run.h"

namespace vel::workbook {

std::shared_ptr<model::UserForm> dialogFormOf(const Value& v) {
  if (!v.isObject()) fail(ErrorNumber::ObjectRequired, "the dialog event carries no dialog");
  return model::as<model::UserForm>(v.rawObject(), model::ObjectKind::UserForm);
}


std::shared_ptr<model::UserForm> createDialogForm(int objectType, const std::string& what) {
  const auto& create = binding().services.createUserObject;
  // An unset service and a service that returns null fail with the same number; only the message
  // tells them apart.
  if (!create) fail(ErrorNumber::HostCall, "the host offers no dialogs");
  auto object = create(objectType);
  if (!object) fail(ErrorNumber::HostCall, "the host made no " + what);
  return model::as<model::UserForm>(object, model::ObjectKind::UserForm);
}

std::optional<double> numberInControl(const Value& v) {
  if (v.type() == ValueType::String) return parseNumber(v.rawText());
  if (v.isNumeric() || v.isEmpty() || v.type() == ValueType::Boolean) return toDouble(v);
  return std::nullopt;
}

}  // namespace vel::workbook
