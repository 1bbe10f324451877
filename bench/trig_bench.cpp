// Cost per call of the system's sin, cos, tan and atan against the C
// runtime's, over a spread of the angles and ratios the formulas pass, and
// of two gear entries whose work is mostly trigonometry.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/exported_call.h"
#include "host/abi/vel_value.h"
#include "host/runtime/arith.h"
#include "host/runtime/trig.h"
#include "include/velcalc.h"

namespace {

using vel::bench::callExported;

// 1024 arguments drawn once: angles in [-4, 4] radians, ratios in [-10, 10].
std::vector<double> arguments(double range) {
  std::mt19937_64 gen(12345);
  std::uniform_real_distribution<double> d(-range, range);
  std::vector<double> v(1024);
  for (double& x : v) x = d(gen);
  return v;
}

template <double (*F)(double)>
void over(benchmark::State& state, double range) {
  const std::vector<double> args = arguments(range);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(F(args[i]));
    i = (i + 1) & 1023;
  }
}

double stdSin(double x) { return std::sin(x); }
double stdCos(double x) { return std::cos(x); }
double stdTan(double x) { return std::tan(x); }
double stdAtan(double x) { return std::atan(x); }

void BM_Sin(benchmark::State& s) { over<vel::sin>(s, 4); }
void BM_SinStd(benchmark::State& s) { over<stdSin>(s, 4); }
void BM_Cos(benchmark::State& s) { over<vel::cos>(s, 4); }
void BM_CosStd(benchmark::State& s) { over<stdCos>(s, 4); }
void BM_Tan(benchmark::State& s) { over<vel::tan>(s, 1.5); }
void BM_TanStd(benchmark::State& s) { over<stdTan>(s, 1.5); }
void BM_Atan(benchmark::State& s) { over<vel::atan>(s, 10); }
void BM_AtanStd(benchmark::State& s) { over<stdAtan>(s, 10); }
BENCHMARK(BM_Sin);
BENCHMARK(BM_SinStd);
BENCHMARK(BM_Cos);
BENCHMARK(BM_CosStd);
BENCHMARK(BM_Tan);
BENCHMARK(BM_TanStd);
BENCHMARK(BM_Atan);
BENCHMARK(BM_AtanStd);

// The exact evaluation, which the others fall back on about once in ten
// thousand calls.
void BM_SinExact(benchmark::State& s) { over<vel::trig::sinExact>(s, 4); }
void BM_TanExact(benchmark::State& s) { over<vel::trig::tanExact>(s, 1.5); }
void BM_AtanExact(benchmark::State& s) { over<vel::trig::atanExact>(s, 10); }
BENCHMARK(BM_SinExact);
BENCHMARK(BM_TanExact);
BENCHMARK(BM_AtanExact);

// Arguments of the largest exponents, reduced with the bits of 2/pi.
void BM_SinHuge(benchmark::State& s) { over<vel::sin>(s, 1e300); }
BENCHMARK(BM_SinHuge);


void BM_OverBallDiameterEntry(benchmark::State& s) {
  callExported(s, "computeOverBallDiameter", {30, 2, 20, 15, 3.5, 0.2});
}
void BM_InverseInvoluteEntry(benchmark::State& s) { callExported(s, "computeInverseInvolute", {0.0149}); }
BENCHMARK(BM_OverBallDiameterEntry);
BENCHMARK(BM_InverseInvoluteEntry);

}  // namespace

BENCHMARK_MAIN();
