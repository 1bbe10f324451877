// Plane and single-cutter geometry functions, directly and through their
// worksheet-function entries.
#include "gear/plane_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gear/gear_formulas.h"
#include "gear/profile_shift.h"
#include "host/runtime/arith.h"
#include "tests/support/entry_call.h"

namespace vel::gear {
namespace {

using vel::testing::callEntry;
using vel::testing::callEntryWithArgs;

using vel::testing::isValueError;
double rad(double deg) { return kPi * deg / 180; }

using vel::testing::number;

// ---- between two thickness specifications -----------------------------------

TEST(BetweenThicknessSpecs, EqualSpecsGiveZero) {
  for (const char* flag : {"あり", "なし"}) {
    EXPECT_EQ(computeRadialShiftBetweenSpecs(31, 2, 20, 15, "OBD", 66.9, 66.9, 3.5, 25, flag), 0) << flag;
  }
  EXPECT_EQ(computeHalfAngleBetweenSpecs(31, 2, 20, 15, "OBD", 66.9, 66.9, 3.5), 0);
}

TEST(BetweenThicknessSpecs, ThickerSecondSpecGivesPositiveShiftAndAngle) {
  const double z = 31, mn = 2, an = 20, b = 15, dp = 3.5;
  const double mA = computeOverBallDiameter(z, mn, an, b, dp, 0.1);
  const double mB = computeOverBallDiameter(z, mn, an, b, dp, 0.3);
  const double radial = computeRadialShiftBetweenSpecs(z, mn, an, b, "OBD", mA, mB, dp, 25, "なし");
  EXPECT_NEAR(radial, (0.3 - 0.1) * mn, 1e-9);
  // In the gear converted to the cutter's flank angle the shift is another,
  // but still positive; converted to the gear's own angle it is the same.
  EXPECT_GT(computeRadialShiftBetweenSpecs(z, mn, an, b, "OBD", mA, mB, dp, 25, "あり"), 0);
  EXPECT_NEAR(computeRadialShiftBetweenSpecs(z, mn, an, b, "OBD", mA, mB, dp, an, "あり"), radial, 1e-9);
  // A larger shift narrows the space on the base circle by 4 tan at xn cos b/z.
  const double at = computeTransversePressureAngle(an, b);
  const double half = computeHalfAngleBetweenSpecs(z, mn, an, b, "OBD", mA, mB, dp);
  EXPECT_NEAR(half, radToDeg(2 * std::tan(at) * 0.2 * std::cos(rad(b)) / z), 1e-9);
}

TEST(BetweenThicknessSpecs, UnknownKindCountsAsNoShift) {
  EXPECT_EQ(computeRadialShiftBetweenSpecs(31, 2, 20, 15, "ﾋﾟｯﾁ円上円弧歯厚", 3.0, 3.3, 0, 25, "なし"), 0);
  EXPECT_EQ(computeHalfAngleBetweenSpecs(31, 2, 20, 15, "", 3.0, 3.3, 0), 0);
}

TEST(TransverseAngleDeg, OwnGearOrConvertedGear) {
  EXPECT_NEAR(computeTransversePressureAngleDeg(2, 20, 15, 25, "なし"),
              radToDeg(computeTransversePressureAngle(20, 15)), 1e-13);
  const double b2 = number(convertToPressureAngle(2, 20, 15, 25, "beta", 0, 30));
  EXPECT_NEAR(computeTransversePressureAngleDeg(2, 20, 15, 25, "あり"),
              radToDeg(std::atan(std::tan(rad(25)) / std::cos(rad(b2)))), 1e-13);
}

// ---- chords, sagittas, offsets -------------------------------------------------

TEST(ChordAndSagitta, CircleThroughChordEnds) {
  // Radius 5, chord 8: sagitta 5 - 3 = 2.
  EXPECT_NEAR(computeSagitta(5, 8), 2, 1e-15);
  EXPECT_EQ(computeSagitta(5, 10), 5);
  // Spur gear: the sagitta is value/sin an.
  EXPECT_NEAR(computeRadiusFromChordAndSagitta(2, 20, 0, 2 * std::sin(rad(20)), 8), 5, 1e-13);
  // Helical: value/(cos bb sin at).
  const double at = computeTransversePressureAngle(20, 15);
  const double bb = std::atan(std::tan(rad(15)) * std::cos(at));
  EXPECT_NEAR(computeRadiusFromChordAndSagitta(2, 20, 15, 2 * std::cos(bb) * std::sin(at), 8), 5, 1e-13);
  EXPECT_TRUE(isValueError(callEntry("computeSagitta", {5.0, 10.001})));
  EXPECT_TRUE(isValueError(callEntry("computeRadiusFromChordAndSagitta", {2.0, 20.0, 0.0, 0.0, 8.0})));
}

TEST(LineOffset, SolvesBothMeasurements) {
  // Two readings taken at 10° and 25° of a shift dy, dz about y0.
  const double b = 10, c = 25, y0 = 1.5, dy = 0.3, dz = -0.2;
  const double y1 = y0 + (1 - 1 / std::cos(rad(b))) * dy + std::tan(rad(b)) * dz;
  const double y2 = y0 + (1 - 1 / std::cos(rad(c))) * dy + std::tan(rad(c)) * dz;
  const std::vector<Value> args = {99.0, b, c, y0, y1, y2};
  auto with = [&](Value kind) {
    std::vector<Value> a = args;
    a.push_back(std::move(kind));
    return callEntry("computeLineOffset", a);
  };
  EXPECT_NEAR(number(with("dy")), dy, 1e-12);
  EXPECT_NEAR(number(with("dz")), dz, 1e-12);
  EXPECT_NEAR(number(with("dyd")), -dy - y0, 1e-12);
  for (const Value& other : {Value("DY"), Value("d"), Value(), Value::number(1)}) {
    EXPECT_TRUE(with(other).isEmpty());
  }
  // The angle b must have a tangent to divide by.
  EXPECT_TRUE(isValueError(callEntry("computeLineOffset", {0.0, 0.0, c, y0, y1, y2, "dy"})));
  EXPECT_TRUE(isValueError(callEntry("computeLineOffset", {0.0, b, b, y0, y1, y2, "dy"})));
}

TEST(HelixOffset, HandSignsTheAngleThatIsWrittenBack) {
  const double q = 0.4, r = 12;
  auto lh = callEntryWithArgs("computeHelixOffset", {"LH", q, r, 10.0});
  EXPECT_NEAR(number(lh.result), r / std::cos(rad(-10)) - r - q * std::tan(rad(10)), 1e-13);
  EXPECT_EQ(number(lh.args[3]), -(10 * kPi / 180));
  auto rh = callEntryWithArgs("computeHelixOffset", {"RH", q, r, -10.0});
  EXPECT_EQ(number(rh.args[3]), 10 * kPi / 180);
  EXPECT_NEAR(number(rh.result), r / std::cos(rad(10)) - r + q * std::tan(rad(10)), 1e-13);
  // Any other text keeps the sign it was given.
  auto other = callEntryWithArgs("computeHelixOffset", {"rh", q, r, -10.0});
  EXPECT_EQ(number(other.args[3]), -10 * kPi / 180);
  EXPECT_EQ(number(other.result), number(lh.result));
}

// ---- intersections and roots ----------------------------------------------------

TEST(LineIntersection, KindsOfEveryConfiguration) {
  struct Case {
    const char* name;
    // Points as (x, y); the function takes them y first.
    double p[4][2];
    double x, y;
    bool crossing;
  };
  const double none = kNoIntersection;
  const Case cases[] = {
      {"both vertical", {{1, 0}, {1, 5}, {3, 0}, {3, 5}}, none, none, false},
      {"first vertical", {{2, 0}, {2, 5}, {0, 1}, {4, 5}}, 2, 3, true},
      {"second vertical", {{0, 1}, {4, 5}, {2, 0}, {2, 5}}, 2, 3, true},
      {"vertical misses the segment", {{2, 10}, {2, 15}, {0, 1}, {4, 5}}, 2, 3, false},
      {"touching at an end point", {{0, 0}, {2, 2}, {2, 2}, {4, 0}}, 2, 2, true},
      {"meeting outside both segments", {{0, 0}, {1, 1}, {3, 0}, {4, -1}}, 1.5, 1.5, false},
      {"crossing inside", {{0, 0}, {4, 4}, {0, 4}, {4, 0}}, 2, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Value> args;
    for (const auto& pt : c.p) {
      args.push_back(pt[1]);
      args.push_back(pt[0]);
    }
    auto kind = [&](const char* k) {
      std::vector<Value> a = args;
      a.push_back(k);
      return number(callEntry("computeLineIntersection", a));
    };
    EXPECT_NEAR(kind("X"), c.x, 1e-12);
    EXPECT_NEAR(kind("Y"), c.y, 1e-12);
    EXPECT_NEAR(kind("onX"), c.crossing ? c.x : none, 1e-12);
    EXPECT_NEAR(kind("onY"), c.crossing ? c.y : none, 1e-12);
  }
  EXPECT_TRUE(computeLineIntersection(0, 0, 4, 4, 4, 0, 0, 4, "x").isEmpty());
  // Parallel inclined lines have no intersection to divide out.
  EXPECT_TRUE(
      isValueError(callEntry("computeLineIntersection", {0.0, 0.0, 1.0, 1.0, 1.0, 0.0, 2.0, 1.0, "X"})));
}

TEST(QuadraticRoot, SignSelectsTheRoot) {
  EXPECT_EQ(number(computeQuadraticRoot(1, 0, -4, "plus")), 2);
  EXPECT_EQ(number(computeQuadraticRoot(1, 0, -4, "minus")), -2);
  EXPECT_EQ(number(computeQuadraticRoot(2, -3, 1, "minus")), 0.5);
  EXPECT_TRUE(callEntry("computeQuadraticRoot", {1.0, 0.0, -4.0, "Plus"}).isEmpty());
  // No real root; not a quadratic.
  EXPECT_TRUE(isValueError(callEntry("computeQuadraticRoot", {1.0, 0.0, 4.0, "plus"})));
  EXPECT_TRUE(isValueError(callEntry("computeQuadraticRoot", {0.0, 2.0, -4.0, "minus"})));
}

TEST(CircleLineAngle, AngleFromTheYAxisOfTheLeftMeetingPoint) {
  // The line y = 5 meets the circle of radius 10 at x = -sqrt(75): -60°.
  EXPECT_NEAR(computeCircleLineAngle(10, -1, 5, 1, 5), -kPi / 3, 1e-14);
  // Through the entry the points may be texts that read as numbers.
  EXPECT_NEAR(number(callEntry("computeCircleLineAngle", {10.0, "-1", 5.0, 1.0, "5"})), -kPi / 3, 1e-14);
  // An inclined line: y = x + 2 meets x^2 + y^2 = 100 at x = -1 - sqrt(49).
  EXPECT_NEAR(computeCircleLineAngle(10, 0, 2, 1, 3), std::atan(-8.0 / -6.0), 1e-13);
  struct Bad {
    const char* why;
    std::vector<Value> args;
  };
  const Bad bad[] = {
      {"vertical line", {10.0, 1.0, 0.0, 1.0, 5.0}},
      {"line misses the circle", {10.0, -1.0, 20.0, 1.0, 20.0}},
      {"meeting point on the x axis", {10.0, -1.0, 0.0, 1.0, 0.0}},
      {"text that is not a number", {10.0, "a", 0.0, 1.0, 0.0}},
  };
  for (const Bad& b : bad) EXPECT_TRUE(isValueError(callEntry("computeCircleLineAngle", b.args))) << b.why;
}

}  // namespace
}  // namespace vel::gear
