// The adapter classes of the object model (one per model interface, over
// the host's IDispatch; host/automation/members.md says which members each
// calls), as objects.cpp hands them out.
#pragma once

#include <oaidl.h>

#include <memory>

#include "host/automation/com_ptr.h"
#include "host/model/model.h"

namespace vel::automation {

// The adapter of `kind` over `d` (not null); null for ObjectKind::Other.
std::shared_ptr<model::Object> adaptAs(model::ObjectKind kind, ComPtr<IDispatch> d);
// A dialog whose object type is known (createUserObject made it).
std::shared_ptr<model::UserForm> adaptUserForm(ComPtr<IDispatch> d, int objectType);
// The object type of a dialog that wrapUserForm made, found by the COM
// identity of `d`; -1 when it made none (objects.cpp).
int formObjectType(IDispatch* d);

}  // namespace vel::automation
