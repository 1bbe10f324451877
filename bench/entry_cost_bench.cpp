// What an entry costs over its bare work: each pair calls the gear function
// directly and through its exported entry (as the host calls it), in
// alternating batches within one benchmark, so that the machine's drifting
// speed meets both alike. Counters: bare_ns and entry_ns per call, ratio
// (entry / bare; every entry is meant to stay within 2) and allocs, the heap
// allocations per entry call (a replaced global operator new counts them).
//
// entry_ns - bare_ns is the entry's own cost. computeLeadRotationAngle's
// bare work is a few operations: its pair measures that cost, and its ratio
// cannot be within 2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "gear/gear_formulas.h"
#include "gear/profile_shift.h"
#include "include/velcalc.h"
#include "tests/support/counted_allocations.h"

namespace {

using vel::testing::heapAllocations;

using Clock = std::chrono::steady_clock;
constexpr int kBatch = 2000;

template <class Bare>
void BM_Pair(benchmark::State& state, const char* entry, std::vector<double> args, Bare bare) {
  VelEntry fn = velFindEntry(entry);
  if (!fn) {
    state.SkipWithError("no such entry");
    return;
  }
  std::vector<VelValue> in(args.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    in[i].type = VEL_DOUBLE;
    in[i].n.d = args[i];
  }
  const auto callEntry = [&] {
    VelValue out{};
    fn(&out, in.data(), static_cast<int32_t>(in.size()));
    benchmark::DoNotOptimize(out.n.d);
    velFreeValue(&out);
  };
  callEntry();  // the first call may set up state
  std::vector<double> bareTimes, entryTimes;
  long entryAllocations = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int k = 0; k < kBatch; ++k) {
      benchmark::DoNotOptimize(args.data());
      benchmark::DoNotOptimize(bare(args));
    }
    auto t1 = Clock::now();
    const long before = heapAllocations.load(std::memory_order_relaxed);
    for (int k = 0; k < kBatch; ++k) callEntry();
    auto t2 = Clock::now();
    entryAllocations += heapAllocations.load(std::memory_order_relaxed) - before;
    bareTimes.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / kBatch);
    entryTimes.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / kBatch);
  }
  // Medians of the batches: a batch slowed by the machine counts for no more than one.
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  const double b = median(bareTimes), e = median(entryTimes);
  state.counters["bare_ns"] = b;
  state.counters["entry_ns"] = e;
  state.counters["ratio"] = e / b;
  state.counters["allocs"] =
      static_cast<double>(entryAllocations) / (static_cast<double>(state.iterations()) * kBatch);
}

using namespace vel::gear;
using Args = std::vector<double>;

BENCHMARK_CAPTURE(BM_Pair, computeArcCos, "computeArcCos", Args{0.5},
                  [](const Args& a) { return computeArcCos(a[0]); });
BENCHMARK_CAPTURE(BM_Pair, computeBaseDiameter, "computeBaseDiameter", Args{31, 2, 20, 15},
                  [](const Args& a) { return computeBaseDiameter(a[0], a[1], a[2], a[3]); });
BENCHMARK_CAPTURE(BM_Pair, computeSpanMeasurement, "computeSpanMeasurement", Args{31, 2, 20, 15, 4, 0.3},
                  [](const Args& a) {
                    return computeSpanMeasurement(a[0], a[1], a[2], a[3], static_cast<int16_t>(a[4]), a[5]);
                  });
BENCHMARK_CAPTURE(BM_Pair, computeOverBallDiameter, "computeOverBallDiameter", Args{31, 2, 20, 15, 3.5, 0.3},
                  [](const Args& a) { return computeOverBallDiameter(a[0], a[1], a[2], a[3], a[4], a[5]); });
BENCHMARK_CAPTURE(BM_Pair, computeInverseInvolute, "computeInverseInvolute", Args{0.0149},
                  [](const Args& a) { return computeInverseInvolute(a[0]); });
BENCHMARK_CAPTURE(BM_Pair, computeInvolute, "computeInvolute", Args{0.35},
                  [](const Args& a) { return computeInvolute(a[0]); });
BENCHMARK_CAPTURE(BM_Pair, computeLead, "computeLead", Args{31, 2, 15},
                  [](const Args& a) { return computeLead(a[0], a[1], a[2]); });
// No trigonometry: the entry's own cost shows against arithmetic.
BENCHMARK_CAPTURE(BM_Pair, computeLeadRotationAngle, "computeLeadRotationAngle", Args{1200, 1500, 30},
                  [](const Args& a) { return computeLeadRotationAngle(a[0], a[1], a[2]).rawDouble(); });

}  // namespace

BENCHMARK_MAIN();
