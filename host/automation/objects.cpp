#include "host/automation/objects.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

#include "host/automation/adapters.h"
#include "host/automation/com_ptr.h"
#include "host/automation/dispatch.h"
#include "host/runtime/failure.h"
#include "host/runtime/run.h"
#include "host/runtime/utf16.h"

namespace vel::automation {

namespace {

// A host object whose kind is not known yet: each view of it is a new
// adapter with a reference of its own.
class UntypedObject final : public Adapter<model::Object> {
 public:
  explicit UntypedObject(ComPtr<IDispatch> d) : Adapter(std::move(d), "Object") {}
  model::ObjectKind objectKind() const override { return model::ObjectKind::Other; }
  std::shared_ptr<model::Object> viewAs(model::ObjectKind kind) override {
    return adaptAs(kind, host_.pointer());
  }
};

// COM identity: the object's IUnknown, the same pointer through any of its
// interfaces. Only compared, never called: the reference the query adds
// goes at once.
IUnknown* identityOf(IDispatch* d) {
  ComPtr<IUnknown> u;
  if (FAILED(d->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(u.put())))) return nullptr;
  return u.get();
}

// The dialogs wrapUserForm made, so that a dialog the host hands back as an
// argument knows its object type. Weak: a dialog the library has dropped is
// no longer found. The identity stays valid while the dialog lives, as its
// adapter holds a reference to the object.
struct FormEntry {
  std::weak_ptr<model::Object> form;
  IUnknown* identity;
  int objectType;
};
struct FormRegistry {
  std::vector<FormEntry> entries;
};
constinit StateUntilUnload<FormRegistry> formState;
constinit StateLock formMutex;

void dropGone(std::vector<FormEntry>& entries) {
  std::erase_if(entries, [](const FormEntry& e) { return e.form.expired(); });
}

bool sameProgramId(const std::string& a, const char* b) {
  const std::string_view v(b);
  return a.size() == v.size() && std::equal(a.begin(), a.end(), v.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::shared_ptr<model::Object> wrapDispatch(IDispatch* d) {
  if (!d) return nullptr;
  return std::make_shared<UntypedObject>(ComPtr<IDispatch>(d));
}

std::shared_ptr<model::Object> wrapUserForm(IDispatch* d, int objectType) {
  if (!d) return nullptr;
  auto form = adaptUserForm(ComPtr<IDispatch>(d), objectType);
  IUnknown* identity = identityOf(d);
  if (identity) {
    std::lock_guard lock(formMutex);
    auto& entries = formState.get().entries;
    dropGone(entries);
    entries.push_back({form, identity, objectType});
  }
  return form;
}

int formObjectType(IDispatch* d) {
  if (!d) return -1;
  IUnknown* identity = identityOf(d);
  std::lock_guard lock(formMutex);
  auto& entries = formState.get().entries;
  dropGone(entries);
  // The newest first: the host may hand the same dialog out again.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->identity == identity && !it->form.expired()) return it->objectType;
  return -1;
}

const void* comIdentity(IDispatch* d) { return d ? identityOf(d) : nullptr; }

IDispatch* dispatchOf(const model::Object& o) {
  const auto* holder = dynamic_cast<const DispatchHolder*>(&o);
  return holder ? holder->dispatch() : nullptr;
}

std::shared_ptr<model::Object> createObject(const std::string& programId) {
  const std::u16string id = utf8ToUtf16(programId);
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(id.c_str()), &clsid);
  if (FAILED(hr)) fail(ErrorNumber::HostCall, "cannot create " + programId + " (" + hresultText(hr) + ")");
  ComPtr<IDispatch> d;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(d.put()));
  if (FAILED(hr) || !d)
    fail(ErrorNumber::HostCall,
         "cannot create " + programId + " (" + hresultText(FAILED(hr) ? hr : E_NOINTERFACE) + ")");
  if (sameProgramId(programId, "Shell.Application"))
    return adaptAs(model::ObjectKind::ShellApplication, std::move(d));
  return std::make_shared<UntypedObject>(std::move(d));
}

void freeAdapterState() {
  forgetDispids();
  std::lock_guard lock(formMutex);
  formState.free();
}

}  // namespace vel::automation
