// The system's sin, cos, tan and atan give the double nearest to the exact
// value, in every build alike. The expected doubles were worked out apart
// from the library, with 80-digit decimal series, and rounded once; the
// arguments are where C runtimes commonly differ in the last bits (near
// pi/2 and pi with the workbook's pi, and ordinary angles).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "host/runtime/arith.h"
#include "host/runtime/trig.h"

namespace vel {
namespace {

TEST(Trigonometry, NearestDoubleInEveryBuild) {
  struct Case {
    double x, sin, cos, tan, atan;
  } cases[] = {
      {1.5707963267949, 0x1.0000000000000p+0, -0x1.f72cece675d20p-49, -0x1.047d58c2c48d7p+48,
       0x1.00fe987ed0304p+0},
      {0.5, 0x1.eaee8744b05f0p-2, 0x1.c1528065b7d50p-1, 0x1.17b4f5bf3474ap-1, 0x1.dac670561bb4fp-2},
      {3.14159265358979, 0x1.d1a62633145c0p-49, -0x1.0000000000000p+0, -0x1.d1a62633145c0p-49,
       0x1.433b8a322ddd1p+0},
      {0.001, 0x1.0624da5218a62p-10, 0x1.ffffef390876cp-1, 0x1.0624e2e91ebe4p-10, 0x1.0624d77516e16p-10},
      {1.2, 0x1.dd343a21a55c4p-1, 0x1.730de943b79d4p-2, 0x1.493c43acb164dp+1, 0x1.c08aae496efa6p-1},
      {2.0943951023932, 0x1.bb67ae8584c95p-1, -0x1.0000000000024p-1, -0x1.bb67ae8584c57p+0,
       0x1.201634ac2828fp+0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vel::sin(c.x), c.sin) << c.x;
    EXPECT_EQ(vel::cos(c.x), c.cos) << c.x;
    EXPECT_EQ(vel::tan(c.x), c.tan) << c.x;
    EXPECT_EQ(vel::atan(c.x), c.atan) << c.x;
  }
}

// Where the quick double-double evaluation cannot settle the rounding
// (within 2^-16 ulp of a midpoint between doubles), the largest exponents,
// the argument of all doubles nearest to a multiple of pi/2, and the bounds
// of the shortcuts for tiny and huge arguments. Expected values from
// 3000-bit evaluations.
TEST(Trigonometry, NearestDoubleOnHardArguments) {
  struct Case {
    double (*f)(double);
    double x, want;
  } cases[] = {
      {vel::sin, 0x1.32213fff4acbep-2, 0x1.2d9717a4db235p-2},
      {vel::sin, 0x1.8342f56887cbbp+8, -0x1.7f2f87d0febb9p-1},
      {vel::sin, 0x1.62430c7d5a5b4p-2, 0x1.5b3cbef74d185p-2},
      {vel::cos, 0x1.8b5ec79b12c2bp+10, -0x1.3952f121b850ep-2},
      {vel::cos, 0x1.7868fb3f1e57fp+4, -0x1.296ca4e558cd7p-5},
      {vel::cos, 0x1.8caee6da438cbp+3, 0x1.f89e1dca4d27fp-1},
      {vel::tan, 0x1.424fc2cffb4a7p-7, 0x1.42526c0eaf48fp-7},
      {vel::tan, 0x1.8670e71321684p+14, -0x1.2e7aff57ea09p-9},
      {vel::tan, 0x1.ac52bbbd69f38p+1, 0x1.a9248fc4b5ae6p-3},
      {vel::atan, 0x1.161836ed33af3p-9, 0x1.16181b9447b31p-9},
      {vel::atan, 0x1.23498c94cffcbp-9, 0x1.23496d2783979p-9},
      {vel::atan, 0x1.3a63136a18e6ap-8, 0x1.3a62755e0812p-8},
      // 6381956970095103 * 2^797, within 2^-61 of a multiple of pi/2.
      {vel::sin, 0x1.6ac5b262ca1ffp+849, 0x1.0000000000000p+0},
      {vel::cos, 0x1.6ac5b262ca1ffp+849, -0x1.14ae72e6ba22fp-61},
      {vel::tan, 0x1.6ac5b262ca1ffp+849, -0x1.d9ba9a7975636p+60},
      {vel::sin, 0x1.fffffffffffffp+1023, 0x1.452fc98b34e97p-8},
      {vel::cos, 0x1.fffffffffffffp+1023, -0x1.fffe62ecfab75p-1},
      {vel::tan, 0x1.fffffffffffffp+1023, -0x1.4530cfe729484p-8},
      {vel::sin, 1e22, -0x1.b453ab76bf397p-1},
      {vel::cos, 1e22, 0x1.0be2cef01c8f4p-1},
      {vel::tan, 0x1.5fdbbe9bba775p+1011, 0x1.73d74248c4372p+0},
      {vel::sin, 1048576.5, 0x1.7c2bb1d7c0924p-1},
      {vel::tan, 1048576.5, 0x1.1bc8d2742d22ap+0},
      {vel::cos, 0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54},
      {vel::tan, 0x1.921fb54442d18p+0, 0x1.d02967c31cdb5p+53},
      {vel::sin, 0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53},
      {vel::sin, 0x1.0000000000001p-27, 0x1.0000000000001p-27},
      {vel::sin, 0x1.fffffffffffffp-28, 0x1.fffffffffffffp-28},
      {vel::cos, 0x1.fffffffffffffp-28, 1},
      {vel::tan, 0x1.0000000000001p-27, 0x1.0000000000001p-27},
      {vel::atan, 0x1p60, 0x1.921fb54442d18p+0},
      {vel::atan, 0x1.fffffffffffffp+59, 0x1.921fb54442d18p+0},
      {vel::atan, 1e300, 0x1.921fb54442d18p+0},
      {vel::atan, 1, 0x1.921fb54442d18p-1},
      {vel::atan, 0x1.0000000000001p+0, 0x1.921fb54442d19p-1},
      {vel::atan, 0x1p-27, 0x1p-27},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.f(c.x), c.want) << std::hexfloat << c.x;
    // Odd functions are odd to the last bit, cos is even.
    EXPECT_EQ(c.f(-c.x), c.f == vel::cos ? c.want : -c.want) << std::hexfloat << c.x;
  }
  // The signs of zero: sin, tan and atan of -0 are -0.
  for (double (*f)(double) : {vel::sin, vel::tan, vel::atan}) {
    EXPECT_TRUE(std::signbit(f(-0.0)));
    EXPECT_FALSE(std::signbit(f(0.0)));
  }
  EXPECT_EQ(vel::cos(-0.0), 1.0);
  EXPECT_EQ(vel::sin(0x1p-1074), 0x1p-1074);
  EXPECT_EQ(vel::atan(-0x1p-1074), -0x1p-1074);
}

// The quick evaluation and the exact one agree: the quick one returns only
// what its error bound settles. Random arguments of the exponents the
// formulas meet and of any exponent.
TEST(Trigonometry, QuickAndExactEvaluationsAgree) {
  struct Function {
    double (*quick)(double);
    double (*exact)(double);
  } functions[] = {{trig::sin, trig::sinExact},
                   {trig::cos, trig::cosExact},
                   {trig::tan, trig::tanExact},
                   {trig::atan, trig::atanExact}};
  std::mt19937_64 gen(2024);
  for (const Function& f : functions) {
    int differ = 0;
    for (int i = 0; i < 3000; ++i) {
      const int e = i % 10 == 0 ? static_cast<int>(gen() % 2046) - 1022 : static_cast<int>(gen() % 40) - 28;
      std::uint64_t bits = (static_cast<std::uint64_t>(e + 1023) << 52) | (gen() >> 12);
      if (gen() & 1) bits |= 1ULL << 63;
      double x;
      std::memcpy(&x, &bits, sizeof x);
      const double quick = f.quick(x), exact = f.exact(x);
      if (std::memcmp(&quick, &exact, sizeof quick) != 0 && ++differ <= 5)
        ADD_FAILURE() << std::hexfloat << x << ": " << quick << " and " << exact;
    }
  }
}

TEST(Trigonometry, RefuseNaNAndInfinities) {
  // sin and cos of an infinity are NaN, and a NaN would pass on through
  // every comparison of a formula; atan of an infinity is pi/2, from a value
  // no formula may have produced.
  for (double x : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    EXPECT_THROW(vel::sin(x), Failure) << x;
    EXPECT_THROW(vel::cos(x), Failure) << x;
    EXPECT_THROW(vel::tan(x), Failure) << x;
    EXPECT_THROW(vel::atan(x), Failure) << x;
  }
}

}  // namespace
}  // namespace vel
