#include "host/abi/binding.h"

#include "host/abi/documents.h"
#include "host/runtime/run.h"
#include "include/velcalc.h"
#if defined(_WIN32)
#include "host/automation/objects.h"
#endif

namespace vel::abi {

namespace {

// Returns null for a non-object or an empty object reference, which setThisWorkbook takes as a
// request to unbind.
std::shared_ptr<model::Workbook> workbookArgument(const entry::Args& args) {
  const Value& v = args.value(0);
  if (!v.isObject() || !v.rawObject()) return nullptr;
  return model::as<model::Workbook>(v.rawObject(), model::ObjectKind::Workbook);
}

}  // namespace

bool isDocumentType(int type) {
  if (type == kWorkbookDocumentType) return true;
  // A documentType of 0 marks a sheet without one, so type 0 never matches through this table.
  for (const auto& s : kWorkbookSheets)
    if (s.documentType != 0 && s.documentType == type) return true;
  return false;
}

void initializeModules() {
  HostBinding& b = binding();
  if (b.modulesInitialized) return;
  // The before-close handler and the literal table need no registration:
  // the runtime is part of this library.
  makeStringConstants();
  b.application = b.workbook->application();
  for (const auto& m : modules())
    if (m.initialize) m.initialize();
  // Set last: if an initializer throws, the flag stays false and the next call starts again from
  // the top.
  b.modulesInitialized = true;
}

void terminateModules() {
  HostBinding& b = binding();
  if (!b.modulesInitialized) return;
  // Cleared before the terminators run, so a nested call returns at once. The string constants are
  // freed only after the last module has stopped.
  b.modulesInitialized = false;
  for (const auto& m : modules())
    if (m.terminate) m.terminate();
  freeStringConstants();
}

Value setThisWorkbook(entry::Args& args, const LibraryParts& parts) {
  auto workbook = workbookArgument(args);
  HostBinding& b = binding();
  if (!workbook) {
    terminateModules();
    return Value();
  }
  if (b.modulesInitialized && model::sameObject(b.workbook.get(), workbook.get())) return Value();
  terminateModules();
  // Binding initialises the runtime that is part of this library; nothing
  // is unpacked or loaded from elsewhere.
  if (modules().empty() && parts.modules) registerModules(parts.modules());
  b.runtimeBound = true;
#if defined(_WIN32)
  // CreateObject of the host's macro language, unless the host gives its own.
  if (!b.services.createAutomationObject) b.services.createAutomationObject = automation::createObject;
#endif
  b.workbook = std::move(workbook);
  initializeModules();
  return Value();
}

Value tearDown(entry::Args&) {
  // Comes first so that terminators still find the workbook, documents and services. The module
  // list itself stays registered for a later setThisWorkbook.
  terminateModules();
  entry::releaseAllHandles();
  HostBinding& b = binding();
  b.workbook.reset();
  b.application.reset();
  b.documents.clear();
  b.services = HostServices{};
  b.runtimeBound = false;
  return Value();
}

Value handleBeforeClose(entry::Args& args, const LibraryParts& parts) {
  // Cancel already set: the close goes on as the host decided.
  const Value& cancel = args.value(0);
  if (!cancel.isEmpty() && toDouble(cancel) != 0) return Value();
  if (parts.beforeCloseCancels && parts.beforeCloseCancels()) args.set(0, Value::boolean(true));
  return Value();
}

Value registerDocumentObject(entry::Args& args) {
  const int type = args.int32(0);
  // An unknown type is ignored before the object is looked at; a known type without an object
  // fails, and registering a type again replaces its entry.
  if (!isDocumentType(type)) return Value();
  const Value& obj = args.value(1);
  if (!obj.isObject()) fail(ErrorNumber::ObjectRequired, "document object expected");
  binding().documents[type] = obj.rawObject();
  return Value();
}

#if !defined(_WIN32)
// The Windows DLLs take the host's services as Variant callbacks
// (host/abi/variant_services.cpp).
Value registerHostService(entry::Args& args) {
  const std::string name = args.text(0);
  const Value& fn = args.value(1);
  void* p = fn.isObject() ? static_cast<void*>(fn.rawObject().get()) : nullptr;
  HostServices& s = binding().services;
  // The shared_ptr has no owner, so it never deletes the object and the host must keep it alive. A
  // null from the host stays null and can be tested by the caller.
  auto borrow = [](void* o) {
    return std::shared_ptr<model::Object>(std::shared_ptr<model::Object>(), static_cast<model::Object*>(o));
  };
  // A null function pointer clears the service, and an unknown name changes nothing.
  if (name == "createAutomationObject") {
    auto f = reinterpret_cast<VelCreateAutomationObject>(p);
    s.createAutomationObject =
        f ? std::function([f, borrow](const std::string& id) { return borrow(f(id.c_str())); }) : nullptr;
  } else if (name == "createUserObject") {
    auto f = reinterpret_cast<VelCreateUserObject>(p);
    s.createUserObject = f ? std::function([f, borrow](int type) { return borrow(f(type)); }) : nullptr;
  } else if (name == "unloadDialog") {
    auto f = reinterpret_cast<VelUnloadDialog>(p);
    s.unloadDialog = f ? std::function([f](model::Object& o) { f(&o); }) : nullptr;
  } else if (name == "writeDebugLine") {
    auto f = reinterpret_cast<VelWriteDebugLine>(p);
    s.writeDebugLine = f ? std::function([f](const std::string& line) { f(line.c_str()); }) : nullptr;
  }
  return Value();
}
#endif

}  // namespace vel::abi
