// The shared library's own lifetime: unloading it tears everything down.
#include "include/velcalc.h"

extern "C" void VEL_CALL TearDown(VelValue* result, VelValue* args, int32_t argCount);

namespace {

struct UnloadTearDown {
  ~UnloadTearDown() { TearDown(nullptr, nullptr, 0); }
} unloadTearDown;

}  // namespace
