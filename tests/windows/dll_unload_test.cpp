// The DLL unloaded while it is still bound, as the host unloads it at its
// own exit when the workbook's code never unbound it: the host's objects
// are not called again, not even released, and the unload does not crash.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "hostsim/dispatch_server.h"
#include "hostsim/session.h"

namespace vel::hostsim {
namespace {

TEST(DllUnload, UnloadedStillBoundCallsNoHostObject) {
  auto lib = std::make_unique<LoadedLibrary>(VEL_DLL_PATH);
  Session session(lib->resolver());
  session.bind();
  // Module state that holds host objects: the hob generation's run and the
  // chart range dialog's instance.
  session.call("recalculateHobGeneration", {});
  session.call("openChartRangeDialog", {});
  const long live = dispatch::liveObjects();
  const long calls = dispatch::callsServed();
  ASSERT_GT(live, 0);
  lib.reset();
  EXPECT_EQ(dispatch::callsServed(), calls);
  EXPECT_EQ(dispatch::liveObjects(), live);
}

// Torn down first, the library lets go of every object it held.
TEST(DllUnload, TornDownReleasesWhatItHeld) {
  auto lib = std::make_unique<LoadedLibrary>(VEL_DLL_PATH);
  const long before = dispatch::liveObjects();
  {
    Session session(lib->resolver());
    session.bind();
    session.call("recalculateHobGeneration", {});
    session.tearDown();
  }
  lib.reset();
  EXPECT_LE(dispatch::liveObjects(), before);
}

}  // namespace
}  // namespace vel::hostsim
