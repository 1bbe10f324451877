// Gear formula functions called directly and through their exported
// entries, to keep the cost of the entry guard in view.
#include <benchmark/benchmark.h>

#include "bench/exported_call.h"
#include "gear/gear_formulas.h"
#include "host/abi/vel_value.h"
#include "include/velcalc.h"

namespace {

using vel::bench::callExported;

using namespace vel::gear;

void BM_InverseInvoluteDirect(benchmark::State& state) {
  // 0.0149 is about tan a - a for a = 20 degrees, while the Newton iteration starts near pi/2, so
  // each call runs several steps.
  double v = 0.0149;
  for (auto _ : state) {
    // Makes the compiler assume v may have changed, so the call is not folded to a constant or
    // moved out of the loop.
    benchmark::DoNotOptimize(v);
    benchmark::DoNotOptimize(computeInverseInvolute(v));
  }
}
BENCHMARK(BM_InverseInvoluteDirect);


void BM_InverseInvoluteEntry(benchmark::State& state) { callExported(state, "computeInverseInvolute", {0.0149}); }
BENCHMARK(BM_InverseInvoluteEntry);

void BM_BaseDiameterDirect(benchmark::State& state) {
  double z = 30, mn = 2, an = 20, b = 15;
  for (auto _ : state) {
    benchmark::DoNotOptimize(z);
    benchmark::DoNotOptimize(computeBaseDiameter(z, mn, an, b));
  }
}
BENCHMARK(BM_BaseDiameterDirect);

void BM_BaseDiameterEntry(benchmark::State& state) { callExported(state, "computeBaseDiameter", {30, 2, 20, 15}); }
BENCHMARK(BM_BaseDiameterEntry);

void BM_ArcCosDirect(benchmark::State& state) {
  // Here q = 0.75/0.25 = 3, and atan(sqrt 3) gives pi/3.
  double x = 0.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(computeArcCos(x));
  }
}
BENCHMARK(BM_ArcCosDirect);

void BM_ArcCosEntry(benchmark::State& state) { callExported(state, "computeArcCos", {0.5}); }
BENCHMARK(BM_ArcCosEntry);

void BM_LeadWithDeviationEntry(benchmark::State& state) {
  VelEntry fn = velFindEntry("computeLeadWithDeviation");
  VelValue in[6] = {};
  // z, mn, b, bw, dl: with b = 15 the spur case is skipped, and the lead is about 728.3 mm,
  // negated for "RH".
  const double nums[5] = {30, 2, 15, 20, 0};
  for (int i = 0; i < 5; ++i) {
    in[i].type = VEL_DOUBLE;
    in[i].n.d = nums[i];
  }
  // Stack storage that the argument only points to, so it must outlive the loop and in[5] must not
  // go to velFreeValue.
  char hand[] = "RH";
  in[5].type = VEL_STRING;
  in[5].text = hand;
  for (auto _ : state) {
    VelValue out{};
    fn(&out, in, 6);
    benchmark::DoNotOptimize(out.n.d);
    velFreeValue(&out);
  }
}
BENCHMARK(BM_LeadWithDeviationEntry);

}  // namespace

BENCHMARK_MAIN();
