// Gear formula library: arcs, the involute and its inverse, transverse and
// base geometry, leads.
//
// Notation: z number of teeth, mn normal module (mm), an normal pressure
// angle and b helix angle (degrees at the interface, radians inside),
// lengths in mm. A degree value becomes radians as (pi*deg)/180, the
// product first, with the workbook's pi.
#pragma once

#include <string>

#include "host/runtime/value.h"

namespace vel::gear {

// Newton steps allowed to the inverse involutes before they give up.
inline constexpr int kInverseInvoluteMaxSteps = 100;
// Stopping tolerance on the involute value.
inline constexpr double kInverseInvoluteTolerance = 1e-11;

// Degrees to radians and back, in the order this library writes them.
double degToRad(double deg);
double radToDeg(double rad);

double computeArcCos(double x);  // radians, 0..pi/2; arccos|x|
double computeArcSin(double x);  // radians, 0..pi/2; arcsin|x|
double computeInvolute(double a);
// Newton's method from `start` on tan a - a - v; stops at the tolerance or
// when a step comes back to an angle already reached (the angle unchanged,
// or a swap between neighbouring doubles) and gives that angle if the root
// lies within two ulps of it. The answer is an angle between -pi/2 and
// pi/2; an angle on another branch of the tangent, a loop away from the
// root, the step cap and a v that is not finite fail.
double inverseInvoluteFrom(double start, double v);
double computeInverseInvolute(double v);
// The pressure angle phi at the centre of a measuring ball, the inverse
// involute of v, passed through when it lies between 0 and pi/2. A ball too
// small to reach the involute has its centre on or inside the base circle:
// v is 0 or less, and so is the angle, which fails.
double ballCentreAngle(double v, double phi);
double computeTransversePressureAngle(double an, double b);
double computeBaseDiameter(double z, double mn, double an, double b);
double computeBaseHelixAngleRad(double z, double mn, double an, double b);
double computeBaseHelixAngleDeg(double an, double b);
double scaleByBaseFactor(double p, double an, double b);
double computeLead(double z, double mn, double b);
// A Double, or the integer 0 for a spur gear without deviation.
Value computeLeadWithDeviation(double z, double mn, double b, double bw, double dl, const std::string& hand);
// Degrees as a Double, or the integer 0 when both leads are 0.
Value computeLeadRotationAngle(double la, double lb, double len);

// Sets the module constants at start-up. The constants are compile-time
// values here (kPi, kPiOver180 and the orientation angle), so this only
// marks the point in the start-up order where they become valid.
void initModuleConstants();

// The single-cutter orientation angle the run commands pass on (degrees).
inline constexpr int16_t kOrientationAngle = 90;

}  // namespace vel::gear
