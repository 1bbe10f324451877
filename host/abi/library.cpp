// The shared library's own lifetime: unloading it tears everything down.
#include "host/entry/entry.h"
#include "host/runtime/run.h"
#include "include/velcalc.h"
#if defined(_WIN32)
#include "host/automation/objects.h"
#endif

extern "C" void VEL_CALL TearDown(VelArg* result, VelArg* args, int32_t argCount);

namespace {

struct UnloadTearDown {
  ~UnloadTearDown() {
    TearDown(nullptr, nullptr, 0);
    // What the library keeps until it is unloaded goes with it.
    vel::entry::freeHandleTable();
    vel::freeLibraryState();
#if defined(_WIN32)
    vel::automation::freeAdapterState();
#endif
  }
} unloadTearDown;

}  // namespace
