// The stand-in host's objects as the host serves them on Windows: COM
// objects with an IDispatch face, answering by name the members that
// host/automation/members.md lists, so that the Windows DLL reaches the
// stand-in workbook exactly as it reaches the real one.
//
// - Names (members and named arguments) are compared case-insensitively.
// - Property get and method calls are interchangeable, as the host allows.
// - A failure of the stand-in object is DISP_E_EXCEPTION with the failure's
//   text in EXCEPINFO's bstrDescription; an argument that cannot be the
//   type the member needs is DISP_E_TYPEMISMATCH (puArgErr names it); a
//   missing argument or one too many is DISP_E_BADPARAMCOUNT.
// - The helper objects the members chain through (Cells, Interior,
//   Protection, SortFields, ...) are small served objects of their own.
// - An object handed back to the server (an argument of Intersect) must be
//   one the server made: they answer a private interface identifier with
//   themselves. A foreign object is a type mismatch.
// - GetTypeInfo(0) answers an ITypeInfo whose GetDocumentation(MEMBERID_NIL)
//   gives the host's type name ("Range", "Worksheet", "Series", ...).
// - The same stand-in object is served by the same COM object while that
//   lives, so identity comparisons of IUnknown hold.
// Nothing in the server blocks a re-entrant call: a value write runs the
// sheet's change handler, which calls the library, which calls back in.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/model/model.h"
#include "host/runtime/failure.h"
#include "host/runtime/value.h"

namespace vel::hostsim::dispatch {

// A stand-in object that is no object of the host's model (the records
// provider's ADO objects): served by the members it lists itself, with the
// same rules of names, arguments and failures as the host's objects.
class ListedMembers : public model::Object {
 public:
  struct Member {
    const char* name;
    std::vector<const char*> params;
  };
  model::ObjectKind objectKind() const override { return model::ObjectKind::Other; }
  // The type name, one for every object of this class.
  virtual const char* typeName() const = 0;
  virtual const std::vector<Member>& members() const = 0;
  // Member `index` of members() with its arguments by parameter (absent
  // ones empty) and, for a property put, the value put. A value it leaves
  // in an argument passed by reference goes back to the caller.
  virtual Value invoke(std::size_t index, std::vector<std::optional<Value>>& args,
                       const std::optional<Value>& put) = 0;
};

// A failure of a served member that answers with its own code (EXCEPINFO's
// scode), as an Automation server's errors do.
class CodedFailure : public Failure {
 public:
  CodedFailure(HRESULT code, const std::string& what) : Failure(ErrorNumber::HostCall, what), code_(code) {}
  HRESULT code() const { return code_; }

 private:
  HRESULT code_;
};

// A new reference to the served face of `object` (not null), which the
// caller releases.
IDispatch* serve(std::shared_ptr<model::Object> object);
// The stand-in object behind one of the server's own objects (a helper
// object's is of kind Other); null for a null or foreign IDispatch.
std::shared_ptr<model::Object> servedObject(IDispatch* d);

// VARIANTs with served objects: `out` holds nothing to free beforehand; the
// caller owns what it holds afterwards. A foreign object read is a failure
// (TypeMismatch).
void toVariant(const Value& v, VARIANT& out);
Value fromVariant(const VARIANT& v);

// A new reference to a type description that answers only its type name
// (GetDocumentation of MEMBERID_NIL), as the host's objects do when asked
// what they are; the caller releases it.
ITypeInfo* typeNameInfo(const std::string& name);

// The server's COM objects (type infos included) that are still referenced.
long liveObjects();
// How many calls the server's COM objects have had (QueryInterface, AddRef,
// Release, Invoke), for tests that a client leaves them alone.
long callsServed();

}  // namespace vel::hostsim::dispatch
