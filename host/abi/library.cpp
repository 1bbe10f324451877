// The shared library's own lifetime: unloading it tears everything down.
#include "host/entry/entry.h"
#include "host/runtime/run.h"
#include "include/velcalc.h"
#if defined(_WIN32)
#include "host/automation/com_ptr.h"
#include "host/automation/objects.h"
#endif

extern "C" void VEL_CALL TearDown(VelArg* result, VelArg* args, int32_t argCount);

namespace {

using vel::HostBinding;

struct UnloadTearDown {
  ~UnloadTearDown() {
    // Unloaded still bound, the host never unbound: it has gone, or is
    // going (the process ends, the loader's lock is held). Nothing of it is
    // called, not even released, and no terminator runs; the state that
    // holds its objects is only freed below.
    const HostBinding& b = vel::binding();
    const bool stillBound = b.runtimeBound || b.workbook || b.application || !b.documents.empty();
    if (stillBound) {
#if defined(_WIN32)
      vel::automation::hostReferencesAbandoned = true;
#endif
    } else {
      TearDown(nullptr, nullptr, 0);
    }
    // What the library keeps until it is unloaded goes with it.
    vel::entry::freeHandleTable();
    vel::freeLibraryState();
#if defined(_WIN32)
    vel::automation::freeAdapterState();
#endif
  }
} unloadTearDown;

}  // namespace
