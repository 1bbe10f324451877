// The host's objects in the Windows builds: the library's object-model
// classes over the host's late-bound IDispatch objects.
#pragma once

#include <oaidl.h>

#include <memory>
#include <string>

#include "host/model/model.h"

namespace vel::automation {

// What every object of the adapter is: a host object behind an IDispatch.
class DispatchHolder {
 public:
  virtual ~DispatchHolder() = default;
  // Borrowed: the holder keeps its reference.
  virtual IDispatch* dispatch() const = 0;
};

// An object the host handed in (an entry's argument, a property's value)
// whose kind the context decides (model::as / model::tryAs). It takes its
// own reference to `d`, which is not null.
std::shared_ptr<model::Object> wrapDispatch(IDispatch* d);
// A dialog that createUserObject made, of that object type. The same dialog
// handed in later through wrapDispatch knows its type too, while this
// object lives.
std::shared_ptr<model::Object> wrapUserForm(IDispatch* d, int objectType);
// The IDispatch behind an object of the adapter (borrowed); null for any
// other object.
IDispatch* dispatchOf(const model::Object& o);
// The COM identity of a host object (its IUnknown), for
// model::Object::identity; null when the object answers no IUnknown. Only
// compared, never called: it stays valid while `d` is held.
const void* comIdentity(IDispatch* d);

// CreateObject(programId) of the host's macro language: the class the
// program identifier names, through COM.
// "Shell.Application" is a ShellApplication; any other class an object
// whose kind the context decides. A class that cannot be made fails.
std::shared_ptr<model::Object> createObject(const std::string& programId);

// Frees what the adapter keeps for the whole process (the cached DISPIDs,
// the list of dialogs): the unloading library's last act.
void freeAdapterState();

}  // namespace vel::automation
