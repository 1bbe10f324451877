#include "host/automation/objects.h"

#include "host/automation/com_ptr.h"
#include "host/runtime/failure.h"

namespace vel::automation {

namespace {

// A host object whose kind is not known yet.
class UntypedObject : public model::Object, public DispatchHolder {
 public:
  explicit UntypedObject(IDispatch* d) : dispatch_(d) {}
  model::ObjectKind objectKind() const override { return model::ObjectKind::Other; }
  IDispatch* dispatch() const override { return dispatch_.get(); }

 private:
  ComPtr<IDispatch> dispatch_;
};

}  // namespace

std::shared_ptr<model::Object> wrapDispatch(IDispatch* d) {
  if (!d) return nullptr;
  return std::make_shared<UntypedObject>(d);
}

std::shared_ptr<model::Object> wrapUserForm(IDispatch* d, int) { return wrapDispatch(d); }

IDispatch* dispatchOf(const model::Object& o) {
  const auto* holder = dynamic_cast<const DispatchHolder*>(&o);
  return holder ? holder->dispatch() : nullptr;
}

std::shared_ptr<model::Object> createObject(const std::string& programId) {
  fail(ErrorNumber::HostCall, "cannot create " + programId);
}

}  // namespace vel::automation
