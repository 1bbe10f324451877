// Gear formula library: profile shift and tooth-thickness measurements.
//
// Translates between the ways a tooth thickness is specified (over-ball
// diameter, span measurement over k teeth, circular tooth thickness,
// transverse shift) and the normal profile-shift coefficient xn, and gives
// the related geometry: the odd-teeth over-ball forms, the space-width angle
// on the base circle, the thickness at a diameter, the ball contact diameter,
// the same gear for another normal pressure angle, and the factors between a
// stock allowance and a profile-shift change.
//
// Notation: z number of teeth (Double; a z that is not whole counts as odd),
// mn normal module (mm), an normal pressure angle and b helix angle (degrees
// at the interface, radians inside as (pi*deg)/180 with the workbook's pi),
// at transverse pressure angle, bb base helix angle, inv(a) = tan a - a,
// dp ball diameter (mm), M over-ball diameter as measured (odd form for an
// odd z), M' its even form (over two balls on one diameter line), W span
// measurement (mm), k teeth spanned, sn normal circular tooth thickness on
// the reference circle (mm). Lengths in mm.
#pragma once

#include <cstdint>
#include <string>

#include "gear/thickness_kinds.h"
#include "host/runtime/value.h"

namespace vel::gear {

// Selectors of convertToPressureAngle, compared exactly.
namespace pressure_angle_result {
inline constexpr const char* kModule = "mn";
inline constexpr const char* kHelixAngle = "beta";
inline constexpr const char* kProfileShift = "xn";
}  // namespace pressure_angle_result

// z counts as odd when z - 2*Int(z*0.5) is not 0.
bool hasOddTeeth(double z);

double computeShiftFromOverBall(double z, double mn, double an, double b, double m, double dp);
// Fails for a ball too small to reach the involute (its centre on or inside
// the base circle).
double computeOverBallDiameter(double z, double mn, double an, double b, double dp, double xn);
double computeShiftFromSpan(double z, double mn, double an, double b, double w, double k);
double computeSpanMeasurement(double z, double mn, double an, double b, int16_t k, double xn);
// Teeth to span plus 0.5, left unrounded: the caller rounds to the k it uses.
double computeSpanTeethNumber(double z, double an, double b, double xn);
double computeToothThickness(double z, double mn, double an, double b, double xn);
double computeShiftFromToothThickness(double z, double mn, double an, double b, double sn);
// xn for one of the four thickness kind texts; Empty for any other text.
Value computeShiftByMethod(double z, double mn, double an, double b, double value, double extra,
                           const std::string& method);
double convertOddOverBallToEven(double z, double m, double dp);
double convertEvenOverBallToOdd(double z, double mEven, double dp);
double computeBallContactDiameter(double z, double mn, double an, double b, double m, double dp);
// Radians.
double computeBaseSpaceWidthAngle(double z, double an, double b, double xn);
// Transverse circular thickness on diameter dy; fails when |dy| < db.
double computeToothThicknessAtDiameter(double z, double mn, double an, double b, double xn, double dy);
// The gear with the same base circle and base helix for normal pressure
// angle an2: "mn" its module, "beta" its helix angle (degrees), "xn" its
// profile shift (z and xn are used only there); Empty for any other text.
Value convertToPressureAngle(double mn, double an, double b, double an2, const std::string& which, double xn,
                             double z);
// h/(mn*sin at): a radial allowance h as a profile-shift change.
double divideByModuleSinTransverseAngle(double mn, double an, double b, double h);
double computeSinTransverseProduct(double p, double an, double b, double s);
double computeSinProduct(double p, double ang, double r);

}  // namespace vel::gear
