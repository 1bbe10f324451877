// An ordinary entry call allocates nothing on the heap: its arguments, the
// flags of the ones it writes back, the guard's journal and the result all
// stay in place. Counted with a replaced global operator new. (A failure
// does allocate: its exception carries a text.)
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "include/velcalc.h"
#include "tests/support/counted_allocations.h"

namespace {

using vel::testing::heapAllocations;

TEST(EntryCalls, AnOrdinaryCallAllocatesNothing) {
#if defined(_WIN32)
  GTEST_SKIP() << "the Windows entries take Variants; this counts the native entries' allocations";
#else
  struct Case {
    const char* entry;
    std::vector<double> args;
  };
  const Case cases[] = {
      {"computeArcCos", {0.5}},
      {"computeBaseDiameter", {31, 2, 20, 15}},
      {"computeSpanMeasurement", {31, 2, 20, 15, 4, 0.3}},
      {"computeInverseInvolute", {0.0149}},
      {"computeOverBallDiameter", {31, 2, 20, 15, 3.5, 0.3}},
  };
  for (const Case& c : cases) {
    VelEntry fn = velFindEntry(c.entry);
    ASSERT_NE(fn, nullptr) << c.entry;
    std::vector<VelValue> in(c.args.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
      in[i].type = VEL_DOUBLE;
      in[i].n.d = c.args[i];
    }
    VelValue out{};
    fn(&out, in.data(), static_cast<int32_t>(in.size()));  // the first call may set up state
    velFreeValue(&out);
    const long before = heapAllocations.load();
    for (int k = 0; k < 100; ++k) {
      VelValue r{};
      fn(&r, in.data(), static_cast<int32_t>(in.size()));
      velFreeValue(&r);
    }
    EXPECT_EQ(heapAllocations.load() - before, 0) << c.entry;
  }
#endif
}

}  // namespace
