// The arguments of a test's own entry, as this platform's host passes them
// (VelValue, or on Windows Variants with the stand-in's objects served).
#pragma once

#include <memory>

#include "host/abi/vel_value.h"
#include "host/model/model.h"
#include "host/runtime/value.h"
#include "include/velcalc.h"
#ifdef _WIN32
#include "host/automation/objects.h"
#include "hostsim/dispatch_server.h"
#endif

namespace vel::testing {

inline Value argValue(const VelArg& a) {
#ifdef _WIN32
  return hostsim::dispatch::fromVariant(a);
#else
  return abi::fromVel(a);
#endif
}

// An entry's result left empty (the caller made it so on Windows).
inline void emptyResult(VelArg* result) {
#ifndef _WIN32
  if (result) *result = VelValue{};
#else
  (void)result;
#endif
}

// A number written back into an argument by reference.
inline void writeNumber(VelArg& a, double x) {
#ifdef _WIN32
  VariantClear(&a);
  a.vt = VT_R8;
  a.dblVal = x;
#else
  a.type = VEL_DOUBLE;
  a.n.d = x;
#endif
}

// Whether a host object the library holds is the stand-in's object
// `standIn`: on Windows the library holds adapters of the served objects,
// whose identity is that of the served COM object.
inline bool isStandInObject(const model::Object* held, const std::shared_ptr<model::Object>& standIn) {
#ifdef _WIN32
  if (!held || !standIn) return !held && !standIn;
  IDispatch* d = hostsim::dispatch::serve(standIn);
  const bool same = held->identity() == automation::comIdentity(d);
  d->Release();
  return same;
#else
  return model::sameObject(held, standIn.get());
#endif
}

}  // namespace vel::testing
