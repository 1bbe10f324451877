// ToothThickness: transverse and base geometry, the profile shift of the
// thickness specification, measurements.
//
// Notation as in tooth_thickness.h: angles in radians inside the formulas,
// degrees in the properties; lengths in mm. Every value is recomputed from
// the properties at each call. Where a formula reads the profile shift
// (which may refuse the kind and stop the run) and also divides by z, the
// terms are evaluated in the order the formula is written, so a gear with
// no teeth fails before the kind is ever looked at, or the reverse, always
// the same way.
#include "gear/tooth_thickness.h"

#include <cmath>

#include "gear/entry_args.h"
#include "gear/gear_formulas.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"

namespace vel::gear {

namespace {

double inv(double a) { return vel::tan(a) - a; }
double sq(double x) { return x * x; }

[[noreturn]] void refuseKind() { vel::refuse("歯厚入力選択が正しく有りません。", "処理を中止します。"); }

}  // namespace

int ToothThickness::objectType() const { return kObjectType; }

// ---- conversions and geometry -------------------------------------------

double ToothThickness::NormalPressureAngleRad() const { return div(NormalPressureAngle * kPi, 180); }

double ToothThickness::HelixAngleRad() const { return div(HelixAngle * kPi, 180); }

double ToothThickness::TransverseModule() const { return div(NormalModule, vel::cos(HelixAngleRad())); }

// From tan at = tan an / cos b. With an = 20 and b = 30 degrees: 0.36397 / 0.86603 = 0.42028, so
// at is about 22.8 degrees.
double ToothThickness::TransversePressureAngle() const {
  return vel::atan(div(vel::tan(NormalPressureAngleRad()), vel::cos(HelixAngleRad())));
}

double ToothThickness::TransversePressureAngleDeg() const {
  return div(TransversePressureAngle() * 180, kPi);
}

double ToothThickness::PitchDiameter() const { return NumberOfTeeth * TransverseModule(); }

double ToothThickness::BaseDiameter() const {
  return NumberOfTeeth * TransverseModule() * vel::cos(TransversePressureAngle());
}

// The ratio db/d equals cos at but is formed from the diameters, so a gear with no teeth fails
// here, as does every member that uses this angle.
double ToothThickness::BaseHelixAngle() const {
  return vel::atan(div(BaseDiameter(), PitchDiameter()) * vel::tan(HelixAngleRad()));
}

double ToothThickness::BaseHelixAngleDeg() const { return div(BaseHelixAngle() * 180, kPi); }

double ToothThickness::Lead() const {
  // A spur gear has no lead to speak of; 0 keeps it from failing.
  if (HelixAngle == 0) return 0;
  // The sign follows the helix angle: a negative b gives a negative lead for a positive pitch
  // diameter.
  return div(kPi * PitchDiameter(), vel::tan(HelixAngleRad()));
}

double ToothThickness::Involute(double a) const { return inv(a); }

double ToothThickness::InverseInvolute(double y) const {
  return inverseInvoluteFrom(kToothThicknessInvoluteStart, y);
}

// ---- the same gear for another pressure angle ----------------------------

double ToothThickness::EquivalentHelixAngle(double phiDeg) const {
  const double phi = degToRad(phiDeg);
  // On a fixed base helix sin bb = sin b * cos an holds for every normal pressure angle, so it is
  // solved here for the helix angle that belongs to phi.
  const double b2 = computeArcSin(div(vel::sin(BaseHelixAngle()), vel::cos(phi)));
  return div(180 * b2, kPi);
}

double ToothThickness::EquivalentModule(double phiDeg) const {
  const double phi = degToRad(phiDeg);
  const double b2 = computeArcSin(div(vel::sin(BaseHelixAngle()), vel::cos(phi)));
  const double at2 = vel::atan(div(vel::tan(phi), vel::cos(b2)));
  // This is db/z, the part of the base circle that must stay the same; the next step solves the
  // same relation for the module at b2 and at2.
  const double base = div(NormalModule * vel::cos(TransversePressureAngle()), vel::cos(HelixAngleRad()));
  return div(base * vel::cos(b2), vel::cos(at2));
}

// ---- stock allowance -------------------------------------------------------

double ToothThickness::NormalToTransverseAllowance(double v) const {
  return div(v, vel::cos(BaseHelixAngle()));
}

// Inverse of NormalToTransverseAllowance; both go through BaseHelixAngle and so need a pitch
// diameter other than 0.
double ToothThickness::TransverseToNormalAllowance(double v) const { return v * vel::cos(BaseHelixAngle()); }

// Equals v / (mn * sin at), because mt * cos b = mn, and undoes ShiftToAllowance. Spur gear with
// mn = 4, an = 30 degrees, v = 0.1: 0.1 / 0.5 / 4 = 0.05, and back 4 * 0.05 * 0.5 = 0.1.
double ToothThickness::AllowanceToShift(double v) const {
  const double perSin = div(v, vel::sin(TransversePressureAngle()));
  return div(div(perSin, TransverseModule()), vel::cos(HelixAngleRad()));
}

double ToothThickness::ShiftToAllowance(double dx) const {
  return (NormalModule * dx) * vel::sin(TransversePressureAngle());
}

// ---- profile shift ---------------------------------------------------------

bool ToothThickness::hasOddTeeth() const {
  const double z = NumberOfTeeth;
  // For 17 teeth, 17 - 2 * 8 = 1, odd; for 18, 18 - 2 * 9 = 0, even; for 17.5, 17.5 - 2 * 8 = 1.5,
  // which also counts as odd.
  return z - 2 * wholePart(z * 0.5) != 0;
}

// Uses sin bb = cos an * sin b, so unlike BaseHelixAngle it needs no division by the pitch
// diameter.
double ToothThickness::overBallBaseCosine() const {
  const double ca = vel::cos(NormalPressureAngleRad());
  const double sb = vel::sin(HelixAngleRad());
  return vel::sqrt(1 - (ca * ca) * (sb * sb));
}

double ToothThickness::NormalProfileShift() const {
  const std::string& kind = ThicknessKind;
  if (kind == thickness_kind::kNormalShift) return ThicknessValue;
  if (kind == thickness_kind::kTransverseShift) return div(ThicknessValue, vel::cos(HelixAngleRad()));

  const double z = NumberOfTeeth;
  const double mn = NormalModule;
  const double an = NormalPressureAngleRad();
  if (kind == thickness_kind::kOverBall) {
    double m = ThicknessValue;
    const double dp = MeasureParameter;
    // Over two balls on one diameter line, which the relation below needs.
    if (hasOddTeeth()) m = div(m - dp, vel::cos(div(0.5 * kPi, z))) + dp;
    const double c = div(z * mn * vel::cos(an), (m - dp) * overBallBaseCosine());
    const double am = computeArcCos(c);
    const double num =
        z * (inv(am) - inv(TransversePressureAngle())) - div(dp, mn * vel::cos(an)) + 0.5 * kPi;
    return div(num, 2 * vel::tan(an));
  }
  if (kind == thickness_kind::kSpan) {
    const double w = ThicknessValue;
    const double k = MeasureParameter;
    const double base = (mn * vel::cos(an)) * ((k - 0.5) * kPi + z * inv(TransversePressureAngle()));
    return div(w - base, 2 * mn * vel::sin(an));
  }
  if (kind == thickness_kind::kCircular) {
    return div(div(ThicknessValue, TransverseModule()) - 0.5 * kPi, 2 * vel::tan(an));
  }
  refuseKind();
}

double ToothThickness::TransverseProfileShift() const {
  const double xn = NormalProfileShift();
  return xn * vel::cos(HelixAngleRad());
}

double ToothThickness::BaseSpaceAngle() const {
  const double z = NumberOfTeeth;
  const double at = TransversePressureAngle();
  // Worked out before the profile shift is read, so z = 0 fails here and not on the thickness
  // kind.
  const double first = div(kPi, z) - 2 * inv(at);
  const double xt = TransverseProfileShift();
  return first - div(4 * vel::tan(at) * xt, z);
}

double ToothThickness::BaseSpaceAngleDeg() const { return div(BaseSpaceAngle() * 180, kPi); }

// Solves the BaseSpaceAngle formula for xn. It never reads the thickness specification, so it
// works whatever the kind is.
double ToothThickness::ProfileShiftFromSpaceAngle(double angleDeg) const {
  const double a = div(angleDeg * kPi, 180);
  const double z = NumberOfTeeth;
  return div(kPi - 2 * z * inv(TransversePressureAngle()) - z * a, 4 * vel::tan(NormalPressureAngleRad()));
}

double ToothThickness::BaseSpaceAngleForBall(double L) const {
  return BaseSpaceAngleForBall(Value::number(L));
}

double ToothThickness::BaseSpaceAngleForBall(const Value& L) const {
  const double psi = BaseSpaceAngle();
  const double bb = BaseHelixAngle();
  const double cut = div(finiteNumber(L) * vel::tan(bb) * vel::sin(bb), 0.5 * BaseDiameter());
  return div((psi - cut) * 180, kPi);
}

// ---- measurements ----------------------------------------------------------

double ToothThickness::OverBallDiameter(double dp) const {
  const double z = NumberOfTeeth;
  const double mn = NormalModule;
  const double an = NormalPressureAngleRad();
  const double perTooth = div(1, z);
  const double shiftTerm = 2 * vel::tan(an) * NormalProfileShift();
  const double ballTerm = div(dp, mn * vel::cos(an)) - 0.5 * kPi;
  const double v = perTooth * (shiftTerm + ballTerm) + inv(TransversePressureAngle());
  const double phi = ballCentreAngle(v, InverseInvolute(v));
  double m = div(z * mn * vel::cos(an), vel::cos(phi) * overBallBaseCosine()) + dp;
  // On an odd gear the two balls sit in spaces half a pitch off the line.
  if (hasOddTeeth()) m = (m - dp) * vel::cos(div(0.5 * kPi, z)) + dp;
  return m;
}

double ToothThickness::DiametralOverBallDiameter(double dp) const {
  double m = OverBallDiameter(dp);
  // Undoes the odd-gear factor that OverBallDiameter has just applied; even gears pass through
  // unchanged.
  if (hasOddTeeth()) m = div(m - dp, vel::cos(div(0.5 * kPi, NumberOfTeeth))) + dp;
  return m;
}

double ToothThickness::BallContactDiameter(double dp) const {
  const double m = DiametralOverBallDiameter(dp);
  const double db = BaseDiameter();
  // Twice the length of the base tangent up to the ball centre. Since lengths are doubled, the
  // next step takes off dp rather than the ball radius to reach the contact point.
  const double t = vel::sqrt(sq(m - dp) - sq(db));
  return vel::sqrt(sq(t - dp * vel::cos(BaseHelixAngle())) + sq(db));
}

double ToothThickness::SpanMeasurement(int16_t k) const {
  const double mn = NormalModule;
  const double an = NormalPressureAngleRad();
  const double base =
      (mn * vel::cos(an)) * ((k - 0.5) * kPi + NumberOfTeeth * inv(TransversePressureAngle()));
  return base + (mn * 2 * NormalProfileShift()) * vel::sin(an);
}

double ToothThickness::SpanTeethNumber() const {
  const double z = NumberOfTeeth;
  // The shift is read before the division, so an unknown kind stops the run even when z is 0.
  const double t = div(NormalProfileShift(), z);
  const double b = HelixAngleRad();
  const double an = NormalPressureAngleRad();
  const double a = sq(vel::cos(b)) + sq(vel::tan(an));
  const double r = vel::sqrt(a * sq(div(1, vel::cos(b)) + 2 * t) - 1);
  const double k = div(1, kPi) * (r * (1 + div(sq(vel::sin(b)), a)) - inv(TransversePressureAngle()) -
                                  2 * t * vel::tan(an));
  // Spur gear with z = 20, an = 20 degrees and no shift: k = (0.36397 - 0.01490) / pi = 0.1111,
  // giving 2.72.
  return z * k + 0.5;
}

double ToothThickness::ThicknessAtDiameter(double D) const {
  const double z = NumberOfTeeth;
  const double at = TransversePressureAngle();
  const double xt = TransverseProfileShift();
  const double psi = div(kPi - 4 * xt * vel::tan(at), z) - 2 * inv(at);
  const double db = BaseDiameter();
  // A zero D fails in this division, before the base circle check.
  const double ratio = div(db, D);
  // Inside the base circle there is no involute to measure on.
  if (std::fabs(D) < db) fail(ErrorNumber::InvalidCall, "diameter inside the base circle");
  const double ad = computeArcCos(ratio);
  // Half pitch less half the space leaves half the tooth angle at the base circle, and inv(ad)
  // narrows it out to D. Diameter times half angle is the full arc: z = 20, mn = 1, an = 20
  // degrees, no shift, D = 20 gives 20 * (0.15708 - 0.06364 - 0.01490) = 1.571.
  return D * ((div(kPi, z) - 0.5 * psi) - inv(ad));
}

}  // namespace vel::gear
