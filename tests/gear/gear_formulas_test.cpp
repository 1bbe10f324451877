// Angles, involute, base geometry and leads of the gear formula library,
// directly and through their worksheet-function entries.
#include "gear/gear_formulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/runtime/arith.h"
#include "tests/support/entry_call.h"

namespace vel::gear {
namespace {

using vel::testing::callEntry;

constexpr double kDeg20 = 3.14159265358979 * 20 / 180;

using vel::testing::isValueError;

TEST(Arcs, AcuteAnglesOfTheMagnitude) {
  EXPECT_NEAR(computeArcCos(0.5), kPi / 3, 1e-15);
  EXPECT_NEAR(computeArcCos(-0.5), kPi / 3, 1e-15);
  EXPECT_EQ(computeArcCos(1), 0.0);
  EXPECT_NEAR(computeArcSin(-0.5), kPi / 6, 1e-15);
  EXPECT_NEAR(computeArcSin(0.5), std::asin(0.5), 1e-15);
}

TEST(Arcs, FailAtZeroDivisorsAndOutsideTheDomain) {
  for (double x : {0.0, 1.5, -1.0000001}) EXPECT_TRUE(isValueError(callEntry("computeArcCos", {x}))) << x;
  for (double x : {1.0, -1.0, 2.0}) EXPECT_TRUE(isValueError(callEntry("computeArcSin", {x}))) << x;
}

TEST(InverseInvolute, InvertsTheInvolute) {
  EXPECT_NEAR(computeInverseInvolute(computeInvolute(kDeg20)), kDeg20, 4e-11);
  // The stopping test is on the involute, so v = 0 does not give 0.
  EXPECT_NEAR(computeInverseInvolute(0), 2.7078e-4, 1e-7);
  EXPECT_NEAR(computeInverseInvolute(-0.001), -0.143826, 1e-6);
}

TEST(InverseInvolute, StopsWhenTheAngleNoLongerChanges) {
  // From about 288 upward one ulp of the angle moves tan a by more than the
  // tolerance; the angle it settles on is the best double precision holds.
  for (double v : {288.0, 300.0, 1000.0, 5000.0}) {
    const double a = computeInverseInvolute(v);
    EXPECT_NEAR((std::tan(a) - a) / v, 1.0, 1e-12) << v;
  }
}

// True when a lies within the stopping tolerance of the root, or within two
// ulps of it: the involute rises with the angle, so two ulps down and up
// bracket v. Worked out from tan a - a directly, not from the iteration.
bool isRootOfInvolute(double a, double v) {
  const auto inv = [](double x) { return std::tan(x) - x; };
  if (std::fabs(inv(a) - v) <= 1e-11) return true;
  double below = a, above = a;
  for (int i = 0; i < 2; ++i) {
    below = std::nextafter(below, -HUGE_VAL);
    above = std::nextafter(above, HUGE_VAL);
  }
  return inv(below) <= v && v <= inv(above);
}

TEST(InverseInvolute, ReturnsTheRootWhereTheStepsGoRoundInACycle) {
  // Near pi/2 the last steps can swap between neighbouring doubles (236.5,
  // 1500) or go round four of them (408) with |f| above the tolerance.
  for (double v : {236.5, 408.0, 1500.0}) {
    const double a = computeInverseInvolute(v);
    EXPECT_TRUE(isRootOfInvolute(a, v)) << v << " gives " << a;
    EXPECT_EQ(callEntry("computeInverseInvolute", {v}), Value::number(a)) << v;
  }
  // No involute value in this range ends at the step cap.
  std::vector<double> missed;
  for (int i = 0; i <= 20000; ++i) {
    const double v = i * 0.25;
    try {
      if (!isRootOfInvolute(computeInverseInvolute(v), v)) missed.push_back(v);
    } catch (const Failure&) {
      missed.push_back(v);
    }
  }
  EXPECT_TRUE(missed.empty()) << missed.size() << " missed, the first " << missed.front();
}

TEST(InverseInvolute, FailsAtTheStepCapInsteadOfHanging) {
  // These leave the branch of the tangent that holds the root.
  for (double v : {1e6, -100.0}) {
    EXPECT_THROW(computeInverseInvolute(v), Failure) << v;
    EXPECT_TRUE(isValueError(callEntry("computeInverseInvolute", {v}))) << v;
  }
}

// Only an angle between -pi/2 and pi/2 is a pressure angle; the double
// nearest pi/2 still lies below it.
bool onPrincipalBranch(double a) { return std::fabs(a) <= 1.5707963267948966; }

TEST(InverseInvolute, AnswersTheRootBetweenMinusAndPlusARightAngleOrFails) {
  // From just below pi/2 the steps for a negative involute run down through
  // the flat inflection at 0, and some leap onto another branch of the
  // tangent and settle on a root of tan a - a = v out there (-0.709... gave
  // -2910.685, -0.0051 -4.4937, -0.2745 -7.7297). Their roots between -pi/2
  // and pi/2, worked out apart (mpmath, 30 digits): -1.05519, -0.24623 and
  // -0.83909.
  for (double v : {-0.70927410044066075, -0.0051, -0.2745}) {
    EXPECT_THROW(computeInverseInvolute(v), Failure) << v;
    EXPECT_TRUE(isValueError(callEntry("computeInverseInvolute", {v}))) << v;
  }
  // Where the steps do reach the root of the principal branch, it stays the answer.
  EXPECT_NEAR(computeInverseInvolute(-0.001), -0.14382602513773465, 1e-10);
  EXPECT_NEAR(computeInverseInvolute(-0.10296405294550848), -0.63713310814221721, 1e-11);
  EXPECT_NEAR(computeInverseInvolute(-0.3), -0.85884414224018320, 1e-11);
  EXPECT_NEAR(computeInverseInvolute(-2.5), -1.3144020951305720, 1e-11);
  // Every answer is a root on the principal branch; the rest fail.
  std::vector<double> wrong;
  for (int i = -3000; i <= 3000; ++i) {
    const double v = i * 0.001;
    try {
      const double a = computeInverseInvolute(v);
      if (!onPrincipalBranch(a) || !isRootOfInvolute(a, v)) wrong.push_back(v);
    } catch (const Failure&) {
    }
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, the first " << wrong.front();
}

TEST(InverseInvolute, NaNAndInfinitiesFail) {
  // A NaN never passes the stopping test, and without a check the start
  // value came back as the angle.
  for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    EXPECT_THROW(computeInverseInvolute(v), Failure) << v;
    EXPECT_TRUE(isValueError(callEntry("computeInverseInvolute", {v}))) << v;
  }
}

TEST(BaseGeometry, SpurAndHelical) {
  EXPECT_EQ(computeTransversePressureAngle(20, 0), kDeg20);
  // Spur gear z 30, m 2: base diameter 60 cos 20°.
  EXPECT_NEAR(computeBaseDiameter(30, 2, 20, 0), 60 * std::cos(kDeg20), 1e-12);
  EXPECT_EQ(scaleByBaseFactor(60, 20, 0), computeBaseDiameter(30, 2, 20, 0));
  // Helical: tan αt = tan αn / cos β; sin βb = sin β cos αn.
  const double at = std::atan(std::tan(kDeg20) / std::cos(kPi * 15 / 180));
  EXPECT_NEAR(computeTransversePressureAngle(20, 15), at, 1e-15);
  EXPECT_NEAR(computeBaseHelixAngleRad(30, 2, 20, 15), std::asin(std::sin(kPi * 15 / 180) * std::cos(kDeg20)), 1e-14);
  EXPECT_NEAR(computeBaseHelixAngleDeg(20, 15) * kPi / 180, computeBaseHelixAngleRad(30, 2, 20, 15), 1e-14);
  EXPECT_EQ(computeBaseHelixAngleDeg(20, -15), computeBaseHelixAngleDeg(20, 15));
  EXPECT_LT(computeBaseHelixAngleRad(30, 2, 20, -15), 0);
}

TEST(BaseGeometry, ZeroSizeAndRightAngles) {
  EXPECT_TRUE(isValueError(callEntry("computeBaseHelixAngleRad", {0.0, 2.0, 20.0, 15.0})));
  EXPECT_TRUE(isValueError(callEntry("computeBaseHelixAngleRad", {30.0, 0.0, 20.0, 15.0})));
  // With this pi, cos 90° is about 1.6e-15, not 0: no zero divisor.
  const Value d = callEntry("computeBaseDiameter", {30.0, 2.0, 20.0, 90.0});
  ASSERT_EQ(d.type(), ValueType::Double);
  EXPECT_TRUE(std::isfinite(d.rawDouble()));
}

TEST(Leads, LeadOfAHelix) {
  EXPECT_NEAR(computeLead(30, 2, 30), 30 * kPi * 2 / 0.5, 1e-9);
  EXPECT_TRUE(isValueError(callEntry("computeLead", {30.0, 2.0, 0.0})));
}

TEST(Leads, WithDeviation) {
  const double z = 30, mn = 2, bw = 20;
  // Spur gear without deviation: the integer 0; the test on dl is signed.
  EXPECT_EQ(computeLeadWithDeviation(z, mn, 0, bw, 0.00005, "RH"), Value::integer(0));
  EXPECT_EQ(computeLeadWithDeviation(z, mn, 0, bw, -0.5, ""), Value::integer(0));
  const double r = (mn * z) / 2;
  EXPECT_NEAR(computeLeadWithDeviation(z, mn, 0, bw, 0.0001, "LH").rawDouble(), bw * 2 * kPi * r / 0.0001, 1e-3);
  const double lh = computeLeadWithDeviation(z, mn, 15, bw, 0, "LH").rawDouble();
  EXPECT_NEAR(lh, 2 * kPi * (mn * z / std::cos(kPi * 15 / 180)) / 2 / std::tan(kPi * 15 / 180), 1e-9);
  EXPECT_EQ(computeLeadWithDeviation(z, mn, 15, bw, 0, "RH").rawDouble(), -lh);
  EXPECT_EQ(computeLeadWithDeviation(z, mn, 15, bw, 0, "rh").rawDouble(), lh);
  // Through the entry the hand is a text argument.
  EXPECT_EQ(callEntry("computeLeadWithDeviation", {z, mn, 15.0, bw, 0.0, "RH"}), Value::number(-lh));
  EXPECT_EQ(callEntry("computeLeadWithDeviation", {z, mn, 0.0, bw, 0.0, "RH"}), Value::integer(0));
}

TEST(Leads, RotationAngle) {
  EXPECT_EQ(computeLeadRotationAngle(0, 0, 10), Value::integer(0));
  EXPECT_EQ(computeLeadRotationAngle(500, 500, 10), Value::number(0.0));
  EXPECT_EQ(computeLeadRotationAngle(0, 400, 10).rawDouble(), (-10.0 / 400) * 360 * 0.5);
  EXPECT_EQ(computeLeadRotationAngle(400, 0, 10).rawDouble(), (10.0 / 400) * 360 * 0.5);
  EXPECT_EQ(computeLeadRotationAngle(400, 500, 10).rawDouble(), (10.0 / 400 - 10.0 / 500) * 360 * 0.5);
}

TEST(Entries, BadArgumentsGiveValueError) {
  // Texts that are not numbers, and an error value passed on from a cell.
  EXPECT_TRUE(isValueError(callEntry("computeInvolute", {"abc"})));
  EXPECT_TRUE(isValueError(callEntry("computeBaseDiameter", {30.0, Value::error(), 20.0, 0.0})));
  // A numeric text reads as its number; a missing argument is no 0.
  EXPECT_EQ(callEntry("computeInvolute", {"0"}), Value::number(0.0));
  EXPECT_TRUE(isValueError(callEntry("computeArcCos", {})));
  EXPECT_TRUE(isValueError(callEntry("computeInvolute", {})));
  // Huge arguments: a failure, never an infinity.
  EXPECT_TRUE(isValueError(callEntry("computeLead", {1e300, 1e300, 30.0})));
}

TEST(Entries, AWrongArgumentCountGivesValueError) {
  // An argument left out read as Empty: the spur base diameter for a helical
  // gear, a span measurement of 0.
  EXPECT_TRUE(isValueError(callEntry("computeBaseDiameter", {31.0, 2.0, 20.0})));
  EXPECT_TRUE(isValueError(callEntry("computeSpanMeasurement", {})));
  // One too many was ignored.
  EXPECT_TRUE(isValueError(callEntry("computeBaseDiameter", {31.0, 2.0, 20.0, 15.0, 1.0})));
  EXPECT_TRUE(isValueError(callEntry("computeLeadWithDeviation", {31.0, 2.0, 0.0, 20.0, 0.01})));
  // A refused count writes nothing back into a by-reference argument.
  const auto shorter = vel::testing::callEntryWithArgs("computeHelixOffset", {"RH", 1.0, 2.0, 10.0, 0.0});
  EXPECT_TRUE(isValueError(shorter.result));
  EXPECT_EQ(shorter.args[3], Value::number(10.0));
  // The full count still answers.
  EXPECT_EQ(callEntry("computeBaseDiameter", {31.0, 2.0, 20.0, 15.0}),
            Value::number(computeBaseDiameter(31, 2, 20, 15)));
}

TEST(Entries, NaNAndInfinitiesInAnyNumberArgumentGiveValueError) {
  // One ordinary call of every worksheet function of the gear modules; each
  // number in it is replaced in turn. Comparisons and branches carried many
  // of them to a finite answer: computeLeadRotationAngle(0, 0, NaN) gave 0,
  // computeOverBallDiameter(2, 0.3, 0, 15, 3.5, -inf) 79093.17 and
  // computeShiftFromToothThickness with an infinite module -45.0.
  struct Row {
    const char* entry;
    std::vector<Value> args;
  };
  const std::vector<Row> rows = {
      {"computeArcCos", {0.5}},
      {"computeArcSin", {0.5}},
      {"computeInvolute", {0.3}},
      {"computeInverseInvolute", {0.015}},
      {"computeTransversePressureAngle", {20.0, 15.0}},
      {"computeBaseDiameter", {31.0, 2.0, 20.0, 15.0}},
      {"computeBaseHelixAngleRad", {31.0, 2.0, 20.0, 15.0}},
      {"computeBaseHelixAngleDeg", {20.0, 15.0}},
      {"scaleByBaseFactor", {62.0, 20.0, 15.0}},
      {"computeLead", {31.0, 2.0, 15.0}},
      {"computeLeadWithDeviation", {31.0, 2.0, 0.0, 20.0, 0.01, "RH"}},
      {"computeLeadRotationAngle", {0.0, 0.0, 10.0}},
      {"computeMaxTipRadius", {"あり", 0.4, 3.2, 20.0, 0.1}},
      {"computeTipRadiusHeight", {20.0, 0.4}},
      {"computeProtuberanceOffset", {20.0, 0.1, 0.4, 2.0}},
      {"computeProtuberanceHeight", {20.0, 0.1, 0.4, 2.0}},
      {"computePointedTipHeight", {"あり", 2.0, 20.0, 0.5, 3.14, 1.2, 10.0}},
      {"computeFlankIntersection", {2.0, 20.0, 0.6, 3.0, 3.0, 12.0}},
      {"computeRadialShiftBetweenSpecs", {31.0, 2.0, 20.0, 15.0, "OBD", 66.9, 67.0, 3.5, 25.0, "あり"}},
      {"computeHalfAngleBetweenSpecs", {31.0, 2.0, 20.0, 15.0, "OBD", 66.9, 67.0, 3.5}},
      {"computeTransversePressureAngleDeg", {2.0, 20.0, 15.0, 25.0, "あり"}},
      {"computeRadiusFromChordAndSagitta", {2.0, 20.0, 15.0, 0.6, 8.0}},
      {"computeSagitta", {5.0, 8.0}},
      {"computeLineOffset", {99.0, 20.0, 30.0, 1.0, 1.5, 2.5, "dy"}},
      {"computeHelixOffset", {"RH", 0.5, 30.0, -10.0}},
      {"computeLineIntersection", {0.0, 0.0, 4.0, 4.0, 4.0, 0.0, 0.0, 4.0, "X"}},
      {"computeQuadraticRoot", {1.0, 0.0, -4.0, "plus"}},
      {"computeCircleLineAngle", {10.0, -1.0, 5.0, 1.0, 5.0}},
      {"computeShiftFromOverBall", {31.0, 2.0, 20.0, 15.0, 67.0, 3.5}},
      {"computeOverBallDiameter", {31.0, 2.0, 20.0, 15.0, 3.5, 0.3}},
      {"computeShiftFromSpan", {31.0, 2.0, 20.0, 15.0, 21.7, 4.0}},
      {"computeSpanMeasurement", {31.0, 2.0, 20.0, 15.0, 4.0, 0.3}},
      {"computeSpanTeethNumber", {31.0, 20.0, 15.0, 0.3}},
      {"computeToothThickness", {31.0, 2.0, 20.0, 15.0, 0.3}},
      {"computeShiftFromToothThickness", {31.0, 2.0, 20.0, 15.0, 3.5}},
      {"computeShiftByMethod", {31.0, 2.0, 20.0, 15.0, 0.3, 0.0, "歯直転位係数"}},
      {"convertOddOverBallToEven", {30.0, 64.9, 3.5}},
      {"convertEvenOverBallToOdd", {30.0, 64.9, 3.5}},
      {"computeBallContactDiameter", {31.0, 2.0, 20.0, 15.0, 67.0, 3.5}},
      {"computeBaseSpaceWidthAngle", {31.0, 20.0, 15.0, 0.3}},
      {"computeToothThicknessAtDiameter", {31.0, 2.0, 20.0, 15.0, 0.3, 64.0}},
      {"convertToPressureAngle", {2.0, 20.0, 15.0, 25.0, "xn", 0.3, 31.0}},
      {"divideByModuleSinTransverseAngle", {2.0, 20.0, 15.0, 0.1}},
      {"computeSinTransverseProduct", {2.0, 20.0, 15.0, 0.1}},
      {"computeSinProduct", {2.0, 20.0, 0.1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.entry);
    ASSERT_FALSE(callEntry(r.entry, r.args).isError());
    for (std::size_t i = 0; i < r.args.size(); ++i) {
      if (r.args[i].type() != ValueType::Double) continue;
      for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        std::vector<Value> args = r.args;
        args[i] = Value::number(bad);
        EXPECT_TRUE(isValueError(callEntry(r.entry, args))) << "argument " << i << " " << bad;
      }
    }
  }
}

}  // namespace
}  // namespace vel::gear
