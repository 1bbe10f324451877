// Plane geometry and single-cutter set-up arithmetic for the workbook's
// cells, and two helpers the tool-path code relies on
// (computeQuadraticRoot, computeCircleLineAngle).
//
// Notation: lengths in mm; angles in degrees at the interface unless a
// function says radians, converted as (pi*deg)/180 with the workbook's pi
// and back as (180*rad)/pi. z number of teeth, mn normal module, an normal
// pressure angle, b helix angle, kind a thickness kind of
// computeShiftByMethod, param its measuring parameter (ball diameter or
// teeth spanned), angleX the single cutter's flank angle, flag "あり" to work
// in the gear converted to the pressure angle angleX.
//
// Everything here is pure except findLastFilledRow and cellValueOf, which
// read the host's cells.
#pragma once

#include <cstdint>
#include <string>

#include "host/runtime/value.h"

namespace vel::gear {

// Marks a missing intersection in computeLineIntersection.
inline constexpr double kNoIntersection = 9999999;

// Radial distance (mm) between the tooth-thickness specifications valueA
// and valueB of one kind; a kind computeShiftByMethod does not know counts
// as a shift of 0 on both sides.
double computeRadialShiftBetweenSpecs(double z, double mn, double an, double b, const std::string& kind,
                                      double valueA, double valueB, double param, double angleX,
                                      const std::string& flag);
// Half the difference of the base space-width angles of A and B (degrees).
double computeHalfAngleBetweenSpecs(double z, double mn, double an, double b, const std::string& kind,
                                    double valueA, double valueB, double param);
double computeTransversePressureAngleDeg(double mn, double an, double b, double angleX,
                                         const std::string& flag);
// Radius of the arc with that chord and the sagitta that `value` stands for.
double computeRadiusFromChordAndSagitta(double mn, double an, double b, double value, double chord);
double computeSagitta(double r, double c);
// One of the offsets dy, dz solved from two measurements y1, y2 about y0
// taken at the angles b and c: "dyd" gives -dy - y0, "dy" dy, "dz" dz, any
// other kind Empty. The angle a takes no part.
Value computeLineOffset(double a, double b, double c, double y0, double y1, double y2, const Value& kind);
// r/cos angle - r + q*tan angle for the angle signed by hand ("RH" positive,
// "LH" negative, any other text as given). angle comes in degrees and is
// left holding the signed angle in radians.
double computeHelixOffset(const std::string& hand, double q, double r, double& angle);
// Intersection of line P1P2 with line P3P4, the coordinates given y before
// x: "X", "Y" of the lines, "onX", "onY" only when the segments cross
// (touching counts), kNoIntersection when there is none; Empty for any other
// kind.
Value computeLineIntersection(double y1, double x1, double y2, double x2, double y3, double x3, double y4,
                              double x4, const std::string& kind);
// (-b +- sqrt(b^2 - 4ac))/(2a) for sign "plus" or "minus"; Empty otherwise.
Value computeQuadraticRoot(double a, double b, double c, const std::string& sign);
// Angle (radians, from the y axis, positive toward +x) of the point with the
// smaller x where the line through (x1, y1) and (x2, y2) meets the circle of
// radius r about the origin: a plain arc tangent of x/y.
double computeCircleLineAngle(double r, double x1, double y1, double x2, double y2);

// ---- host access ----

// The value a Variant argument stands for: a cell's value when a cell is
// passed, else the argument itself.
Value cellValueOf(const Value& v);
// Last row from startRow down whose cells in columns col .. col + nCols - 1
// of the named sheet are not all empty (startRow - 1 when that row is
// empty), as a 16-bit Integer.
Value findLastFilledRow(const std::string& sheetName, int16_t startRow, int16_t col, int16_t nCols);

}  // namespace vel::gear
