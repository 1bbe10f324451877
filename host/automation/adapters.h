// The adapter classes of the object model (one per model interface, over
// the host's IDispatch; host/automation/members.md says which members each
// calls), as objects.cpp hands them out.
#pragma once

#include <oaidl.h>

#include <memory>
#include <string>

#include "host/automation/com_ptr.h"
#include "host/automation/dispatch.h"
#include "host/automation/objects.h"
#include "host/model/model.h"

namespace vel::automation {

// A model class over a host object; DispatchHolder lets dispatchOf find it,
// and its identity is the host object's (COM identity).
template <class Model>
class Adapter : public Model, public DispatchHolder {
 public:
  Adapter(ComPtr<IDispatch> d, std::string type) : host_(std::move(d), std::move(type)) {}
  IDispatch* dispatch() const override { return host_.dispatch(); }
  const void* identity() const override {
    if (!identity_) identity_ = comIdentity(host_.dispatch());
    return identity_ ? identity_ : this;
  }

 protected:
  LateBound host_;

 private:
  mutable const void* identity_ = nullptr;
};

// The adapter of `kind` over `d` (not null); null for ObjectKind::Other.
std::shared_ptr<model::Object> adaptAs(model::ObjectKind kind, ComPtr<IDispatch> d);
// A dialog whose object type is known (createUserObject made it).
std::shared_ptr<model::UserForm> adaptUserForm(ComPtr<IDispatch> d, int objectType);
// The object type of a dialog that wrapUserForm made, found by the COM
// identity of `d`; -1 when it made none (objects.cpp).
int formObjectType(IDispatch* d);

}  // namespace vel::automation
