// One call through the C interface, as the host makes it, timed per
// iteration of a benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "host/abi/vel_value.h"
#include "include/velcalc.h"

namespace vel::bench {

inline void callExported(benchmark::State& state, const char* name, std::initializer_list<double> args) {
  VelEntry fn = velFindEntry(name);
  std::vector<VelValue> in;
  for (double a : args) {
    VelValue v{};
    v.type = VEL_DOUBLE;
    v.n.d = a;
    in.push_back(v);
  }
  for (auto _ : state) {
    VelValue out{};
    fn(&out, in.data(), static_cast<int32_t>(in.size()));
    benchmark::DoNotOptimize(out.n.d);
    velFreeValue(&out);
  }
}

}  // namespace vel::bench
