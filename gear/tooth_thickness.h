// ToothThickness: one work gear (teeth, normal module, normal pressure angle,
// helix angle) with one tooth-thickness specification, and everything derived
// from them: transverse and base geometry, the profile shift the
// specification means, the measurements, and the point lists for charts.
//
// Notation: z number of teeth, mn normal module (mm), an normal pressure
// angle, b helix angle (both degrees in the properties, radians in the
// formulas), mt transverse module, at transverse pressure angle, d pitch
// diameter, db base diameter, bb base helix angle, xn / xt normal and
// transverse profile-shift coefficients, inv(a) = tan a - a. Lengths in mm.
// Degrees become radians as (deg*pi)/180 and back as (rad*180)/pi, the
// product first, with the workbook's pi (vel::kPi).
//
// Nothing is cached: every member recomputes what it needs from the current
// properties, so changing a property changes every derived value at once.
// Failures of the work (a zero divisor, the root of a negative number, an
// inverse involute that does not converge) throw vel::Failure; an unknown
// thickness kind is refused with a message and stops the run.
#pragma once

#include <cstdint>
#include <string>

#include "gear/point_list.h"
#include "gear/thickness_kinds.h"
#include "host/entry/entry.h"
#include "host/runtime/value.h"

namespace vel::gear {

// Start of the class's Newton iteration for the inverse involute: just
// below a right angle, with the literal the workbook uses.
inline constexpr double kToothThicknessInvoluteStart = 3.141592654 / 2.00001;

// Fixed buffer of InvolutePoints: both flanks and the gap row must fit.
inline constexpr int kInvolutePointCapacity = 100001;

class ToothThickness : public vel::entry::ClassObject {
 public:
  static constexpr int kObjectType = 6;
  int objectType() const override;

  // The state: stored and read back unchanged, never validated on set.
  double NumberOfTeeth = 0;        // z (a fractional value is used as it is)
  double NormalModule = 0;         // mn, mm
  double NormalPressureAngle = 0;  // an, degrees
  double HelixAngle = 0;           // b, degrees, signed; 0 for a spur gear
  std::string ThicknessKind;       // one of the thickness_kind texts
  double ThicknessValue = 0;       // the thickness in the form ThicknessKind names
  double MeasureParameter = 0;     // ball diameter for "OBD", teeth spanned for the span kind

  // Conversions and transverse / base geometry.
  double NormalPressureAngleRad() const;
  double HelixAngleRad() const;
  double TransverseModule() const;
  double TransversePressureAngle() const;  // radians
  double TransversePressureAngleDeg() const;
  double PitchDiameter() const;
  double BaseDiameter() const;
  double BaseHelixAngle() const;  // radians, signed like b; fails when d is 0
  double BaseHelixAngleDeg() const;
  double Lead() const;  // 0 for a spur gear, else (pi*d)/tan b

  // Profile shift and measurements.
  // Refuses an unknown ThicknessKind with a message and stops the run.
  double NormalProfileShift() const;
  double TransverseProfileShift() const;
  double BaseSpaceAngle() const;  // space-width angle on the base circle, radians
  double BaseSpaceAngleDeg() const;
  double ProfileShiftFromSpaceAngle(double angleDeg) const;
  // As measured (odd z: balls not opposite); fails for a ball too small to
  // reach the involute, and so does every member built on it.
  double OverBallDiameter(double dp) const;
  double DiametralOverBallDiameter(double dp) const;  // over two balls on one diameter line
  double BallContactDiameter(double dp) const;
  double SpanMeasurement(int16_t k) const;
  double SpanTeethNumber() const;  // real number of teeth to span plus 0.5, not rounded
  double ThicknessAtDiameter(double D) const;  // transverse circular thickness on D
  double BaseSpaceAngleForBall(double L) const;  // degrees
  // The same with the length as a host value, converted to a number only
  // where it is used (after the space-width angle), as the entry passes it.
  double BaseSpaceAngleForBall(const Value& L) const;

  // The same gear for another normal pressure angle phi (degrees).
  double EquivalentModule(double phiDeg) const;
  double EquivalentHelixAngle(double phiDeg) const;  // degrees, never negative

  // Stock-allowance conversions.
  double NormalToTransverseAllowance(double v) const;
  double TransverseToNormalAllowance(double v) const;
  double AllowanceToShift(double v) const;
  double ShiftToAllowance(double dx) const;

  double Involute(double a) const;         // a in radians
  // Radians, between -pi/2 and pi/2; fails where inverseInvoluteFrom does.
  double InverseInvolute(double y) const;

  // Point lists for charts (transverse plane, origin at the gear centre,
  // y along the centre line of one tooth space).
  PointList InvolutePoints(double D, double thetaDeg) const;  // 1-based, 2n+1 rows
  PointList CirclePoints(double D) const;                     // 0-based, 271 rows
  PointList ToothCentreLinePoints(double D) const;            // 0-based, 5 rows
  PointList BallCirclePoints(double dp) const;                // 0-based, 121 rows
  PointList BallSectionPoints(double dp) const;               // 0-based, 121 rows

 private:
  // z counts as odd unless it is an even whole number.
  bool hasOddTeeth() const;
  // cos of the base helix angle taken from the normal pressure angle.
  double overBallBaseCosine() const;
};

}  // namespace vel::gear
