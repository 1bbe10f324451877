// Compares the system's sin, cos, tan and atan with quadruple-precision
// evaluations rounded to double, on random arguments of every exponent,
// arguments next to multiples of pi/2 and the angles the formulas pass.
// The exact evaluation alone is compared too, on a share of them.
//
//   trig_reference [arguments per function] [seed]
//
// A development tool linking libquadmath; nothing shipped links it.
#include <quadmath.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "host/runtime/trig.h"

namespace {

double fromBits(std::uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

struct Function {
  const char* name;
  double (*fast)(double);
  double (*exact)(double);
  __float128 (*reference)(__float128);
  int maxExponent;  // arguments of random exponent up to 2^this
};

double refer(__float128 (*f)(__float128), double x) { return static_cast<double>(f(static_cast<__float128>(x))); }

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 100000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  const Function functions[] = {
      {"sin", vel::trig::sin, vel::trig::sinExact, sinq, 1023},
      {"cos", vel::trig::cos, vel::trig::cosExact, cosq, 1023},
      {"tan", vel::trig::tan, vel::trig::tanExact, tanq, 1023},
      {"atan", vel::trig::atan, vel::trig::atanExact, atanq, 1023},
  };
  const __float128 halfPi = strtoflt128("1.57079632679489661923132169163975144209858", nullptr);
  long failures = 0;
  for (const Function& f : functions) {
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<std::uint64_t> mantissa(0, (1ULL << 52) - 1);
    std::uniform_real_distribution<double> unit(-1, 1);
    long mismatches = 0, exactMismatches = 0, exactChecked = 0;
    const unsigned long before = vel::trig::exactEvaluations();
    long exactShare = 0;
    for (long i = 0; i < count; ++i) {
      double x;
      switch (i % 5) {
        case 0: {  // any exponent
          const int e = static_cast<int>(gen() % (f.maxExponent + 1075)) - 1074;
          x = fromBits((static_cast<std::uint64_t>(std::max(e + 1023, 0)) << 52) | mantissa(gen));
          break;
        }
        case 1: {  // exponents -30 to 30
          const int e = static_cast<int>(gen() % 61) - 30;
          x = fromBits((static_cast<std::uint64_t>(e + 1023) << 52) | mantissa(gen));
          break;
        }
        case 2: {  // next to k pi/2
          const double k = static_cast<double>(gen() % (i % 2 ? 64 : 2000000)) + 1;
          x = static_cast<double>(static_cast<__float128>(k) * halfPi);
          const int steps = static_cast<int>(gen() % 9) - 4;
          for (int s = 0; s < std::abs(steps); ++s) x = std::nextafter(x, steps > 0 ? HUGE_VAL : 0.0);
          break;
        }
        case 3:  // the formulas' angles and ratios
          x = unit(gen) * (i % 2 ? 4 : 20);
          break;
        default:  // degrees converted as the workbook does
          x = static_cast<double>(gen() % 3600000) / 10000 * (3.14159265358979 / 180);
          break;
      }
      if (gen() & 1) x = -x;
      const double want = refer(f.reference, x);
      const double got = f.fast(x);
      if (std::memcmp(&got, &want, sizeof got) != 0) {
        if (++mismatches <= 10)
          std::printf("%s(%a): %a, quadruple precision %a\n", f.name, x, got, want);
      }
      // The exact evaluation on one argument in fifty.
      if (i % 50 == 0) {
        ++exactChecked;
        const unsigned long counted = vel::trig::exactEvaluations();
        const double e = f.exact(x);
        exactShare += static_cast<long>(vel::trig::exactEvaluations() - counted);
        if (std::memcmp(&e, &want, sizeof e) != 0 && ++exactMismatches <= 10)
          std::printf("%s exact(%a): %a, quadruple precision %a\n", f.name, x, e, want);
      }
    }
    const unsigned long slow = vel::trig::exactEvaluations() - before - static_cast<unsigned long>(exactShare);
    std::printf("%-4s %ld arguments: %ld differ; exact path alone on %ld: %ld differ; exact path taken %lu times\n",
                f.name, count, mismatches, exactChecked, exactMismatches, slow);
    failures += mismatches + exactMismatches;
  }
  return failures ? 1 : 0;
}
