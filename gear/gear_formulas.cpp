#include "gear/gear_formulas.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "host/runtime/arith.h"

namespace vel::gear {

double degToRad(double deg) { return div(kPi * deg, 180); }
double radToDeg(double rad) { return div(180 * rad, kPi); }

double computeArcCos(double x) {
  const double q = div(1 - x * x, x * x);
  return vel::atan(vel::sqrt(q));
}

double computeArcSin(double x) {
  const double q = div(x * x, 1 - x * x);
  return vel::atan(vel::sqrt(q));
}

double computeInvolute(double a) { return vel::tan(a) - a; }

namespace {

// The largest double below pi/2. Every angle up to it in magnitude lies on
// the branch of the tangent between -pi/2 and pi/2, which alone holds
// pressure angles; the next double lies beyond pi/2.
constexpr double kBranchEnd = 1.5707963267948966;

// True when the root of tan a - a = v lies within two ulps of a, an angle
// on the principal branch, the stopping tolerance included. The involute
// rises with the angle, so the angles two ulps down and up (kept on the
// branch) must bracket v.
bool holdsTheRoot(double a, double v) {
  double below = a, above = a;
  for (int i = 0; i < 2; ++i) {
    below = std::nextafter(below, -HUGE_VAL);
    above = std::nextafter(above, HUGE_VAL);
  }
  below = std::max(below, -kBranchEnd);
  above = std::min(above, kBranchEnd);
  return vel::tan(below) - below - v <= kInverseInvoluteTolerance &&
         vel::tan(above) - above - v >= -kInverseInvoluteTolerance;
}

double onPrincipalBranch(double a) {
  // From just below pi/2 the steps for a negative involute pass the flat
  // inflection at 0 and can leap onto another branch, where they may settle
  // on a root of tan a - a = v that is no angle of a gear.
  if (std::fabs(a) > kBranchEnd) fail(ErrorNumber::InvalidCall, "inverse involute left the branch of its root");
  return a;
}

}  // namespace

double inverseInvoluteFrom(double start, double v) {
  // A NaN never passes the stopping test: the start value would come back.
  if (!std::isfinite(v)) fail(ErrorNumber::InvalidCall, "involute value is not a finite number");
  double a = start;
  double f = vel::tan(a) - a - v;
  // Every angle the steps have left, to see them go round in a loop.
  std::array<double, kInverseInvoluteMaxSteps> visited;
  int steps = 0;
  while (std::fabs(f) > kInverseInvoluteTolerance) {
    if (++steps > kInverseInvoluteMaxSteps) fail(ErrorNumber::InvalidCall, "inverse involute does not converge");
    const double c = vel::cos(a);
    const double d = div(1, c * c) - 1;
    const double next = div(d * a - f, d);
    // Near pi/2 one ulp of the angle moves tan a by more than the tolerance,
    // so the last steps can stand still or swap between a few neighbouring
    // doubles around the root. A step back onto an angle already reached
    // would repeat forever: that angle is as close as double precision gets,
    // if the root lies there at all; a loop anywhere else is no answer.
    visited[static_cast<std::size_t>(steps - 1)] = a;
    if (std::find(visited.begin(), visited.begin() + steps, next) != visited.begin() + steps) {
      const double angle = onPrincipalBranch(next);
      if (!holdsTheRoot(angle, v)) fail(ErrorNumber::InvalidCall, "inverse involute goes round without a root");
      return angle;
    }
    a = next;
    f = vel::tan(a) - a - v;
  }
  return onPrincipalBranch(a);
}

double computeInverseInvolute(double v) { return inverseInvoluteFrom(div(kPi, 2.00001), v); }

double ballCentreAngle(double v, double phi) {
  // The test is on v as well: for an involute of 0 or just below it the
  // steps stop within the tolerance at a small positive angle (2.7e-4 for 0).
  if (!(v > 0 && phi > 0 && phi <= kBranchEnd))
    fail(ErrorNumber::InvalidCall, "ball too small to reach the involute");
  return phi;
}

double computeTransversePressureAngle(double an, double b) {
  return vel::atan(div(vel::tan(degToRad(an)), vel::cos(degToRad(b))));
}

double computeBaseDiameter(double z, double mn, double an, double b) {
  const double at = computeTransversePressureAngle(an, b);
  return div((mn * z) * vel::cos(at), vel::cos(degToRad(b)));
}

double computeBaseHelixAngleRad(double z, double mn, double an, double b) {
  const double at = computeTransversePressureAngle(an, b);
  const double br = degToRad(b);
  const double rb = div(div((mn * z) * vel::cos(at), vel::cos(br)), 2);
  const double r = div(mn * z * 0.5, vel::cos(br));
  return vel::atan(div(rb, r) * vel::tan(br));
}

double computeBaseHelixAngleDeg(double an, double b) {
  const double x = vel::sin(degToRad(b)) * vel::cos(degToRad(an));
  return div(180 * computeArcSin(x), kPi);
}

double scaleByBaseFactor(double p, double an, double b) {
  const double at = computeTransversePressureAngle(an, b);
  return div(p * vel::cos(at), vel::cos(degToRad(b)));
}

double computeLead(double z, double mn, double b) { return div(z * kPi * mn, vel::sin(degToRad(b))); }

Value computeLeadWithDeviation(double z, double mn, double b, double bw, double dl, const std::string& hand) {
  const double br = degToRad(b);
  const double r = div(div(mn * z, vel::cos(br)), 2);
  // Signed test as the workbook has it: a negative deviation of a spur gear
  // also gives the integer 0.
  if (b == 0 && dl < 0.0001) return Value::integer(0);
  double lead = div(bw * 2 * kPi * r, bw * vel::tan(br) + dl);
  if (hand == "RH") lead = lead * -1;
  return Value::number(lead);
}

Value computeLeadRotationAngle(double la, double lb, double len) {
  // The factor 360*0.5 is the workbook's.
  if (la == 0 && lb == 0) return Value::integer(0);
  if (la == 0) return Value::number(finite(div(-len, lb) * 360 * 0.5));
  if (lb == 0) return Value::number(finite(div(len, la) * 360 * 0.5));
  return Value::number(finite((div(len, la) - div(len, lb)) * 360 * 0.5));
}

void initModuleConstants() {}

}  // namespace vel::gear
