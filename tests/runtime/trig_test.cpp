// The system's sin, cos, tan and atan give the double nearest to the exact
// value, in every build alike. The expected doubles were worked out apart
// from the library, with 80-digit decimal series, and rounded once; the
// arguments are where C runtimes commonly differ in the last bits (near
// pi/2 and pi with the workbook's pi, and ordinary angles).
#include <gtest/gtest.h>

#include <cmath>

#include "host/runtime/arith.h"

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
