// Profile shift and tooth-thickness measurements: worked values, checks
// against textbook gear geometry computed here from first principles, round
// trips back to the profile shift, and the failures through the entries.
#include "gear/profile_shift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gear/gear_formulas.h"
#include "host/runtime/arith.h"
#include "tests/support/entry_call.h"

namespace vel::gear {
namespace {

using vel::testing::callEntry;

using vel::testing::isValueError;

using vel::testing::number;

// ---- textbook geometry, independent of the library ---------------------------
//
// Full-precision pi and std::tan throughout; the results agree with the
// workbook's pi to far better than the tolerances used below.

constexpr double kFullPi = std::numbers::pi;
double rad(double deg) { return deg * kFullPi / 180; }
double inv(double a) { return std::tan(a) - a; }

struct Gear {
  double z, mn, anDeg, bDeg, xn;
  double an() const { return rad(anDeg); }
  double b() const { return rad(bDeg); }
  double at() const { return std::atan(std::tan(an()) / std::cos(b())); }
  double mt() const { return mn / std::cos(b()); }
  double d() const { return z * mt(); }
  double db() const { return d() * std::cos(at()); }
  double cosBb() const { return std::cos(std::asin(std::sin(b()) * std::cos(an()))); }
  // Transverse circular tooth thickness on the reference circle.
  double st() const { return kFullPi * mt() / 2 + 2 * xn * mn * std::tan(at()); }
  // Half the space-width angle on the base circle.
  double eta() const { return kFullPi / z - st() / d() - inv(at()); }
};

// Base tangent length over k teeth: (k - 1) base pitches plus the base tooth
// thickness, in the transverse plane, taken into the normal plane of the
// base helix.
double baseTangentLength(const Gear& g, int k) {
  const double pbt = kFullPi * g.db() / g.z;
  const double sbt = g.db() * (g.st() / g.d() + inv(g.at()));
  return ((k - 1) * pbt + sbt) * g.cosBb();
}

// A ball of diameter dp whose centre sits at radius rc on the centre line of
// a space: the gap between ball surface and flank, measured along the flank
// normal (a tangent of the base circle). An involute's normal distance from a
// point is the tangent length minus the unrolled arc, so the ball touches
// both flanks exactly when this is 0. The ball is taken in the normal
// section, as the usual over-ball formula for helical gears has it.
double ballFlankGap(const Gear& g, double dp, double rc) {
  const double rb = g.db() / 2;
  const double phi = std::acos(rb / rc);
  return rb * (inv(phi) + g.eta()) - dp / (2 * g.cosBb());
}

// Ball-centre radius from an over-ball diameter as measured.
double ballCentreRadius(const Gear& g, double m, double dp) {
  const bool odd = std::fmod(g.z, 2.0) != 0;
  const double spread = odd ? std::cos(kFullPi / (2 * g.z)) : 1.0;
  return (m - dp) / (2 * spread);
}

// ---- worked values ---------------------------------------------------------

TEST(OverBall, WorkedValuesAndTheWayBack) {
  const double even = computeOverBallDiameter(30, 2, 20, 0, 3.5, 0);
  EXPECT_NEAR(even, 64.97532849, 1e-7);
  EXPECT_NEAR(computeShiftFromOverBall(30, 2, 20, 0, even, 3.5), 0, 1e-12);
  // 31 teeth: the value as measured over two balls that are not opposite.
  const double odd = computeOverBallDiameter(31, 2, 20, 0, 3.5, 0);
  EXPECT_NEAR(odd, 66.89712338, 1e-7);
  EXPECT_NEAR(computeShiftFromOverBall(31, 2, 20, 0, odd, 3.5), 0, 1e-12);
  EXPECT_NEAR(convertOddOverBallToEven(31, odd, 3.5), 66.97859770, 1e-7);
}

TEST(OverBall, BallTouchesBothFlanksOfTheTextbookGear) {
  const Gear gears[] = {
      {30, 2, 20, 0, 0},    {31, 2, 20, 0, 0.25},      {17, 3, 20, 0, 0.4},   {24, 1.5, 14.5, 0, -0.2},
      {25, 3, 20, 15, 0.2}, {40, 2.5, 17.5, 30, -0.1}, {19, 4, 20, 22, 0.35},
  };
  for (const Gear& g : gears) {
    SCOPED_TRACE(::testing::Message() << "z " << g.z << " mn " << g.mn << " b " << g.bDeg << " xn " << g.xn);
    const double dp = 1.7 * g.mn;
    const double m = computeOverBallDiameter(g.z, g.mn, g.anDeg, g.bDeg, dp, g.xn);
    EXPECT_NEAR(ballFlankGap(g, dp, ballCentreRadius(g, m, dp)), 0, 1e-9);
  }
}

// The ball whose centre sits on the base circle fills the space width
// there: dp = db * eta * cos bb (eta the half space angle on the base
// circle). A smaller ball cannot reach the involute: the pressure angle at
// its centre would be 0 or less.
double ballCentredOnTheBaseCircle(const Gear& g) { return g.db() * g.eta() * g.cosBb(); }

TEST(OverBall, FailsForABallTooSmallToReachTheInvolute) {
  // The spur gear z 30 m 2: a 1.5 mm ball gave 60.7996, whose shift read back
  // as 0.894, and a 1.75 mm ball -615.98 (the limit is 2.1118).
  for (double dp : {1.5, 1.75})
    EXPECT_TRUE(isValueError(callEntry("computeOverBallDiameter", {30.0, 2.0, 20.0, 0.0, dp, 0.0}))) << dp;
  const Gear gears[] = {
      {30, 2, 20, 0, 0}, {31, 2.5, 20, 15, 0.3}, {31, 2.5, 20, 15, -0.2}, {17, 3, 20, -22, 0.45},
      {40, 2.5, 17.5, 30, -0.1},
  };
  for (const Gear& g : gears) {
    SCOPED_TRACE(::testing::Message() << "z " << g.z << " b " << g.bDeg << " xn " << g.xn);
    const double limit = ballCentredOnTheBaseCircle(g);
    for (double f : {0.999, 0.9, 0.5, 0.1}) {
      const double dp = limit * f;
      EXPECT_TRUE(isValueError(callEntry("computeOverBallDiameter", {g.z, g.mn, g.anDeg, g.bDeg, dp, g.xn})))
          << dp;
    }
    // Just above the limit, a value on which the ball touches both flanks and
    // that leads back to the shift.
    const double dp = limit * 1.02;
    const double m = computeOverBallDiameter(g.z, g.mn, g.anDeg, g.bDeg, dp, g.xn);
    EXPECT_NEAR(ballFlankGap(g, dp, ballCentreRadius(g, m, dp)), 0, 1e-9);
    EXPECT_NEAR(computeShiftFromOverBall(g.z, g.mn, g.anDeg, g.bDeg, m, dp), g.xn, 1e-11 * g.z);
  }
  // Worked apart (mpmath, 40 digits): the limit of z 31, mn 2.5, 20°, 15°,
  // xn 0.3 is 1.9788965744856630 mm; 1.02 times it gives 77.523123154925732.
  EXPECT_NEAR(computeOverBallDiameter(31, 2.5, 20, 15, 2.0184745059753762, 0.3), 77.523123154925732, 1e-9);
}

TEST(Span, WorkedValueAndGrowthWithShift) {
  const double w = computeSpanMeasurement(30, 2, 20, 0, 4, 0);
  EXPECT_NEAR(w, 21.50525241, 1e-7);
  EXPECT_NEAR(computeShiftFromSpan(30, 2, 20, 0, w, 4), 0, 1e-13);
  EXPECT_NEAR(computeSpanMeasurement(30, 2, 20, 0, 4, 0.3) - w, 2 * 0.3 * 2 * std::sin(rad(20)), 1e-12);
  // The teeth to span come back unrounded: 30*20/180 + 0.5.
  EXPECT_NEAR(computeSpanTeethNumber(30, 20, 0, 0), 30.0 * 20 / 180 + 0.5, 1e-12);
}

TEST(Span, MatchesBaseTangentLengthOfTheTextbookGear) {
  struct Case {
    Gear g;
    int16_t k;
  };
  const Case cases[] = {
      {{30, 2, 20, 0, 0}, 4},    {{24, 3, 20, 0, 0.3}, 4},       {{51, 1.25, 14.5, 0, -0.25}, 5},
      {{25, 3, 20, 15, 0.2}, 4}, {{40, 2.5, 17.5, 30, -0.1}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "z " << c.g.z << " b " << c.g.bDeg << " k " << c.k);
    EXPECT_NEAR(computeSpanMeasurement(c.g.z, c.g.mn, c.g.anDeg, c.g.bDeg, c.k, c.g.xn),
                baseTangentLength(c.g, c.k), 1e-10);
  }
}

TEST(Span, TeethNumberPutsTheContactNearTheReferenceCircle) {
  // Rounded, it is the span whose flank contacts lie nearest the reference
  // circle; for a helical gear it grows with the virtual number of teeth.
  EXPECT_EQ(std::lround(computeSpanTeethNumber(30, 20, 0, 0)), 4);
  EXPECT_GT(computeSpanTeethNumber(30, 20, 30, 0), computeSpanTeethNumber(30, 20, 0, 0));
  EXPECT_GT(computeSpanTeethNumber(30, 20, 0, 0.5), computeSpanTeethNumber(30, 20, 0, 0));
}

TEST(CircularThickness, OnTheReferenceCircle) {
  EXPECT_NEAR(computeToothThickness(30, 2, 20, 0, 0), kPi, 1e-14);
  EXPECT_NEAR(computeShiftFromToothThickness(30, 2, 20, 0, kPi), 0, 1e-14);
  // sn = mn (pi/2 + 2 xn tan an), whatever the helix angle.
  EXPECT_NEAR(computeToothThickness(25, 3, 20, 15, 0.2), 3 * (kFullPi / 2 + 0.4 * std::tan(rad(20))), 1e-12);
}

// ---- round trips -------------------------------------------------------------

TEST(RoundTrips, EveryMeasurementLeadsBackToTheShift) {
  for (double z : {30.0, 31.0, 17.0, 64.0}) {
    for (double b : {0.0, 15.0, -25.0}) {
      for (double xn : {-0.3, 0.0, 0.45}) {
        SCOPED_TRACE(::testing::Message() << "z " << z << " b " << b << " xn " << xn);
        const double mn = 2.5;
        const double dp = 4.5;
        const double m = computeOverBallDiameter(z, mn, 20, b, dp, xn);
        // The inverse involute stops within 1e-11 of the involute value,
        // which the way back multiplies by about z/(2 tan an).
        EXPECT_NEAR(computeShiftFromOverBall(z, mn, 20, b, m, dp), xn, 1e-11 * z);
        EXPECT_NEAR(convertEvenOverBallToOdd(z, convertOddOverBallToEven(z, m, dp), dp), m, 1e-11);
        const auto k = static_cast<int16_t>(std::lround(computeSpanTeethNumber(z, 20, b, xn)));
        const double w = computeSpanMeasurement(z, mn, 20, b, k, xn);
        EXPECT_NEAR(computeShiftFromSpan(z, mn, 20, b, w, k), xn, 1e-12);
        const double sn = computeToothThickness(z, mn, 20, b, xn);
        EXPECT_NEAR(computeShiftFromToothThickness(z, mn, 20, b, sn), xn, 1e-12);
      }
    }
  }
}

TEST(OddTeeth, ConversionsOnlyTouchOddCounts) {
  EXPECT_EQ(convertOddOverBallToEven(30, 64.9, 3.5), 64.9);
  EXPECT_EQ(convertEvenOverBallToOdd(30, 64.9, 3.5), 64.9);
  // Two balls one tooth-half off the diameter line: M = (M' - dp) cos(90°/z) + dp.
  EXPECT_NEAR(convertEvenOverBallToOdd(31, 66.9786, 3.5), (66.9786 - 3.5) * std::cos(rad(90.0 / 31)) + 3.5,
              1e-12);
  // A count that is not whole counts as odd.
  EXPECT_TRUE(hasOddTeeth(30.5));
  EXPECT_TRUE(hasOddTeeth(-3));
  EXPECT_FALSE(hasOddTeeth(0));
  EXPECT_NE(convertOddOverBallToEven(30.5, 64.9, 3.5), 64.9);
}

// ---- selectors ---------------------------------------------------------------

TEST(ShiftByMethod, KnowsFourKindsAndGivesEmptyForOthers) {
  const double m = computeOverBallDiameter(31, 2, 20, 10, 3.5, 0.2);
  const double w = computeSpanMeasurement(31, 2, 20, 10, 4, 0.2);
  EXPECT_EQ(number(computeShiftByMethod(31, 2, 20, 10, 0.2, 0, "歯直転位係数")), 0.2);
  EXPECT_NEAR(number(callEntry("computeShiftByMethod", {30.0, 2.0, 20.0, 20.0, 0.3, 0.0, "軸直転位係数"})),
              0.3 / std::cos(rad(20)), 1e-15);
  EXPECT_NEAR(number(computeShiftByMethod(31, 2, 20, 10, m, 3.5, "OBD")), 0.2, 1e-11);
  EXPECT_NEAR(number(computeShiftByMethod(31, 2, 20, 10, w, 4, "ﾏﾀｷﾞ歯厚")), 0.2, 1e-12);
  for (const char* other : {"ﾋﾟｯﾁ円上円弧歯厚", "", "obd", "OBD ", "マタギ歯厚"}) {
    EXPECT_TRUE(computeShiftByMethod(31, 2, 20, 10, 0.2, 3.5, other).isEmpty()) << other;
    EXPECT_TRUE(callEntry("computeShiftByMethod", {31.0, 2.0, 20.0, 10.0, 0.2, 3.5, other}).isEmpty())
        << other;
  }
}

TEST(PressureAngleConversion, SameAngleGivesTheGearBack) {
  EXPECT_NEAR(number(convertToPressureAngle(2, 20, 20, 20, "mn", 0.3, 30)), 2, 1e-14);
  EXPECT_NEAR(number(convertToPressureAngle(2, 20, 20, 20, "beta", 0.3, 30)), 20, 1e-13);
  EXPECT_NEAR(number(convertToPressureAngle(2, 20, 20, 20, "xn", 0.3, 30)), 0.3, 1e-13);
  EXPECT_TRUE(callEntry("convertToPressureAngle", {2.0, 20.0, 20.0, 20.0, "MN", 0.3, 30.0}).isEmpty());
}

TEST(PressureAngleConversion, KeepsBaseCircleBaseHelixAndBaseSpace) {
  // The converted gear is the same gear seen with another rack: its base
  // diameter, base helix angle and space width on the base circle stay.
  const double z = 27, mn = 2.5, an = 20, b = 18, xn = 0.35;
  for (double an2 : {14.5, 25.0, 30.0}) {
    SCOPED_TRACE(an2);
    const double mn2 = number(convertToPressureAngle(mn, an, b, an2, "mn", xn, z));
    const double b2 = number(convertToPressureAngle(mn, an, b, an2, "beta", xn, z));
    const double xn2 = number(convertToPressureAngle(mn, an, b, an2, "xn", xn, z));
    EXPECT_NEAR(computeBaseDiameter(z, mn2, an2, b2), computeBaseDiameter(z, mn, an, b), 1e-11);
    EXPECT_NEAR(computeBaseHelixAngleDeg(an2, b2), computeBaseHelixAngleDeg(an, b), 1e-11);
    EXPECT_NEAR(computeBaseSpaceWidthAngle(z, an2, b2, xn2), computeBaseSpaceWidthAngle(z, an, b, xn), 1e-13);
  }
}

TEST(PressureAngleConversion, AnUnreachableHelixFailsWhateverIsAsked) {
  // sin bb / cos an2 >= 1: no helix angle has that base helix.
  for (const char* which : {"mn", "beta", "xn", "other"}) {
    EXPECT_TRUE(isValueError(callEntry("convertToPressureAngle", {2.0, 20.0, 30.0, 70.0, which, 0.0, 30.0})))
        << which;
  }
}

// ---- thickness at a diameter, ball contact -------------------------------------

TEST(ThicknessAtDiameter, ReferenceAndBaseCircles) {
  // Reference circle of an unshifted gear: half the transverse pitch.
  EXPECT_NEAR(computeToothThicknessAtDiameter(30, 2, 20, 15, 0, 30 * 2 / std::cos(rad(15))),
              (kFullPi / 2) * 2 / std::cos(rad(15)), 1e-12);
  // Base circle: sb = db (st/d + inv at).
  const Gear g{23, 3, 20, 12, 0.3};
  const double db = computeBaseDiameter(g.z, g.mn, g.anDeg, g.bDeg);
  EXPECT_NEAR(computeToothThicknessAtDiameter(g.z, g.mn, g.anDeg, g.bDeg, g.xn, db),
              g.db() * (g.st() / g.d() + inv(g.at())), 1e-11);
}

TEST(ThicknessAtDiameter, NoInvoluteInsideTheBaseCircle) {
  const double db = computeBaseDiameter(30, 2, 20, 0);
  EXPECT_TRUE(isValueError(callEntry("computeToothThicknessAtDiameter", {30.0, 2.0, 20.0, 0.0, 0.0, 0.0})));
  EXPECT_TRUE(
      isValueError(callEntry("computeToothThicknessAtDiameter", {30.0, 2.0, 20.0, 0.0, 0.0, db * 0.999})));
  // The test is on the magnitude: a negative diameter outside the base
  // circle is measured as its mirror image.
  EXPECT_NEAR(computeToothThicknessAtDiameter(30, 2, 20, 0, 0, -60), -kPi, 1e-12);
}

TEST(BallContact, PointOnTheFlankBetweenBaseCircleAndBallCentre) {
  const Gear g{30, 2, 20, 0, 0.1};
  const double dp = 3.5;
  const double m = computeOverBallDiameter(g.z, g.mn, g.anDeg, g.bDeg, dp, g.xn);
  // Spur: the contact lies dp/2 short of the ball centre on the base tangent.
  const double rb = g.db() / 2;
  const double tangent = std::sqrt(std::pow((m - dp) / 2, 2) - rb * rb);
  EXPECT_NEAR(computeBallContactDiameter(g.z, g.mn, g.anDeg, g.bDeg, m, dp),
              2 * std::hypot(rb, tangent - dp / 2), 1e-11);
  // Ball centre inside the base circle.
  EXPECT_TRUE(isValueError(callEntry("computeBallContactDiameter", {30.0, 2.0, 20.0, 0.0, 56.0, 3.5})));
}

// ---- allowance factors ---------------------------------------------------------

TEST(AllowanceFactors, AllowanceAndShiftChangeAreInverse) {
  const double h = 0.12;
  const double dx = divideByModuleSinTransverseAngle(2.5, 20, 15, h);
  EXPECT_NEAR(dx, h / (2.5 * std::sin(std::atan(std::tan(rad(20)) / std::cos(rad(15))))), 1e-14);
  EXPECT_NEAR(computeSinTransverseProduct(2.5, 20, 15, dx), h, 1e-15);
  EXPECT_NEAR(computeSinProduct(2, 30, 3), 3, 1e-14);
}

// ---- bad input through the entries ------------------------------------------------

// Each row fails the work: #VALUE! at the worksheet function.
TEST(BadInput, FailsWithValueError) {
  struct Row {
    const char* entry;
    std::vector<Value> args;
  };
  const std::vector<Row> rows = {
      // zero teeth
      {"computeShiftFromOverBall", {0.0, 2.0, 20.0, 0.0, 64.0, 3.5}},
      {"computeOverBallDiameter", {0.0, 2.0, 20.0, 0.0, 3.5, 0.0}},
      {"computeSpanTeethNumber", {0.0, 20.0, 0.0, 0.0}},
      {"computeToothThickness", {0.0, 2.0, 20.0, 0.0, 0.0}},
      {"computeShiftFromToothThickness", {0.0, 2.0, 20.0, 0.0, 3.14}},
      {"computeBaseSpaceWidthAngle", {0.0, 20.0, 0.0, 0.0}},
      {"computeToothThicknessAtDiameter", {0.0, 2.0, 20.0, 0.0, 0.0, 60.0}},
      {"computeBallContactDiameter", {0.0, 2.0, 20.0, 0.0, 64.0, 3.5}},
      {"convertToPressureAngle", {2.0, 20.0, 0.0, 20.0, "xn", 0.0, 0.0}},
      // zero module
      {"computeShiftFromOverBall", {30.0, 0.0, 20.0, 0.0, 64.0, 3.5}},
      {"computeOverBallDiameter", {30.0, 0.0, 20.0, 0.0, 3.5, 0.0}},
      {"computeShiftFromSpan", {30.0, 0.0, 20.0, 0.0, 21.5, 4.0}},
      {"computeShiftFromToothThickness", {30.0, 0.0, 20.0, 0.0, 3.14}},
      {"divideByModuleSinTransverseAngle", {0.0, 20.0, 0.0, 0.1}},
      // zero pressure angle: divides by tan an or sin an
      {"computeShiftFromOverBall", {30.0, 2.0, 0.0, 0.0, 64.0, 3.5}},
      {"computeShiftFromSpan", {30.0, 2.0, 0.0, 0.0, 21.5, 4.0}},
      {"computeShiftFromToothThickness", {30.0, 2.0, 0.0, 0.0, 3.14}},
      {"computeShiftByMethod", {30.0, 2.0, 0.0, 0.0, 64.0, 3.5, "OBD"}},
      {"computeShiftByMethod", {30.0, 2.0, 0.0, 0.0, 21.5, 4.0, "ﾏﾀｷﾞ歯厚"}},
      {"divideByModuleSinTransverseAngle", {2.0, 0.0, 0.0, 0.1}},
      {"convertToPressureAngle", {2.0, 20.0, 0.0, 0.0, "xn", 0.0, 30.0}},
      // over-ball diameter equal to the ball, or too small for the gear
      {"computeShiftFromOverBall", {30.0, 2.0, 20.0, 0.0, 3.5, 3.5}},
      {"computeShiftFromOverBall", {30.0, 2.0, 20.0, 0.0, 50.0, 3.5}},
      // a ball so large that the inverse involute gives up at its step cap
      {"computeOverBallDiameter", {30.0, 2.0, 20.0, 0.0, 1e8, 0.0}},
      // span teeth number with a negative radicand
      {"computeSpanTeethNumber", {30.0, 20.0, 0.0, -15.0}},
      // a text where a number is needed; a k outside the 16-bit range
      {"computeOverBallDiameter", {"thirty", 2.0, 20.0, 0.0, 3.5, 0.0}},
      {"computeSpanMeasurement", {30.0, 2.0, 20.0, 0.0, 40000.0, 0.0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.entry);
    EXPECT_TRUE(isValueError(callEntry(r.entry, r.args)));
  }
}

// Right angles, negative angles, spans over more teeth than the gear has:
// a finite number or #VALUE!, never an infinity or a NaN, and no hang.
TEST(BadInput, ExtremeAnglesGiveANumberOrAFailure) {
  struct Row {
    const char* entry;
    std::vector<Value> args;
  };
  const std::vector<Row> rows = {
      {"computeOverBallDiameter", {30.0, 2.0, 20.0, 90.0, 3.5, 0.0}},
      {"computeOverBallDiameter", {30.0, 2.0, 90.0, 0.0, 3.5, 0.0}},
      {"computeOverBallDiameter", {30.0, 2.0, -20.0, -15.0, 3.5, 0.0}},
      {"computeOverBallDiameter", {30.0, 2.0, 20.0, 0.0, 1e6, 0.0}},
      {"computeOverBallDiameter", {30.0, 2.0, 20.0, 0.0, 0.01, 0.0}},
      {"computeShiftFromOverBall", {30.0, 2.0, 90.0, 0.0, 64.0, 3.5}},
      {"computeShiftFromOverBall", {31.0, 2.0, 20.0, 90.0, 64.0, 3.5}},
      {"computeSpanMeasurement", {30.0, 2.0, 20.0, 90.0, 4.0, 0.0}},
      {"computeSpanMeasurement", {30.0, 2.0, 20.0, 0.0, 45.0, 0.0}},
      {"computeShiftFromSpan", {30.0, 2.0, 90.0, 0.0, 21.5, 4.0}},
      {"computeSpanTeethNumber", {30.0, 90.0, 0.0, 0.0}},
      {"computeSpanTeethNumber", {30.0, 20.0, 90.0, 0.0}},
      {"computeToothThickness", {30.0, 2.0, 90.0, 90.0, 0.3}},
      {"computeBaseSpaceWidthAngle", {30.0, 90.0, 0.0, 0.0}},
      {"computeToothThicknessAtDiameter", {30.0, 2.0, 20.0, 90.0, 0.0, 60.0}},
      {"computeBallContactDiameter", {30.0, 2.0, 20.0, 90.0, 64.0, 3.5}},
      {"convertToPressureAngle", {2.0, 20.0, 90.0, 20.0, "mn", 0.0, 30.0}},
      {"convertToPressureAngle", {2.0, 90.0, 20.0, 90.0, "xn", 0.3, 30.0}},
      {"divideByModuleSinTransverseAngle", {2.0, 20.0, 90.0, 0.1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.entry);
    const Value v = callEntry(r.entry, r.args);
    if (v.isError()) {
      EXPECT_TRUE(isValueError(v));
    } else {
      ASSERT_EQ(v.type(), ValueType::Double);
      EXPECT_TRUE(std::isfinite(v.rawDouble()));
    }
  }
}

}  // namespace
}  // namespace vel::gear
