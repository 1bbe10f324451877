// Plane and single-cutter geometry; notation in plane_geometry.h.
//
// The formulas keep the workbook's order of operations. A zero divisor or
// the square root of a negative number anywhere fails the work.
#include "gear/plane_geometry.h"

#include <cmath>

#include "gear/gear_formulas.h"
#include "gear/profile_shift.h"
#include "host/model/model.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"

namespace vel::gear {

namespace {

inline constexpr const char* kConvertedGear = "あり";
inline constexpr const char* kRightHand = "RH";
inline constexpr const char* kLeftHand = "LH";

// The gear converted to the cutter's flank angle has a module and a helix
// angle independent of the teeth and the shift; these stand in for them.
inline constexpr double kPlaceholderShift = 0;
inline constexpr double kPlaceholderTeeth = 30;

// A shift kind that computeShiftByMethod does not know counts as 0.
double shiftOrZero(double z, double mn, double an, double b, double value, double param,
                   const std::string& kind) {
  return toDouble(computeShiftByMethod(z, mn, an, b, value, param, kind));
}

double convertedValue(double mn, double an, double b, double angleX, const char* which, double xn, double z) {
  return toDouble(convertToPressureAngle(mn, an, b, angleX, which, xn, z));
}

double quadraticRoot(double a, double b, double c, bool plus) {
  const double root = vel::sqrt(b * b - 4 * a * c);
  return div(plus ? -b + root : -b - root, 2 * a);
}

}  // namespace

double computeRadialShiftBetweenSpecs(double z, double mn, double an, double b, const std::string& kind,
                                      double valueA, double valueB, double param, double angleX,
                                      const std::string& flag) {
  const double xnA = shiftOrZero(z, mn, an, b, valueA, param, kind);
  const double xnB = shiftOrZero(z, mn, an, b, valueB, param, kind);
  if (flag != kConvertedGear) return finite((xnB - xnA) * mn);
  const double mnX =
      convertedValue(mn, an, b, angleX, pressure_angle_result::kModule, kPlaceholderShift, kPlaceholderTeeth);
  const double xnAX = convertedValue(mn, an, b, angleX, pressure_angle_result::kProfileShift, xnA, z);
  const double xnBX = convertedValue(mn, an, b, angleX, pressure_angle_result::kProfileShift, xnB, z);
  return finite((xnBX - xnAX) * mnX);
}

double computeHalfAngleBetweenSpecs(double z, double mn, double an, double b, const std::string& kind,
                                    double valueA, double valueB, double param) {
  const double xnA = shiftOrZero(z, mn, an, b, valueA, param, kind);
  const double xnB = shiftOrZero(z, mn, an, b, valueB, param, kind);
  const double thetaA = div(computeBaseSpaceWidthAngle(z, an, b, xnA) * 180, kPi);
  const double thetaB = div(computeBaseSpaceWidthAngle(z, an, b, xnB) * 180, kPi);
  return (thetaA - thetaB) * 0.5;
}

double computeTransversePressureAngleDeg(double mn, double an, double b, double angleX,
                                         const std::string& flag) {
  double alpha = an;
  double beta = b;
  if (flag == kConvertedGear) {
    alpha = angleX;
    beta = convertedValue(mn, an, b, angleX, pressure_angle_result::kHelixAngle, kPlaceholderShift,
                          kPlaceholderTeeth);
  }
  const double at = vel::atan(div(vel::tan(div(alpha * kPi, 180)), vel::cos(div(beta * kPi, 180))));
  return div(at * 180, kPi);
}

double computeRadiusFromChordAndSagitta(double mn, double an, double b, double value, double chord) {
  const double at = computeTransversePressureAngle(an, b);
  const double bb = vel::atan(vel::tan(degToRad(b)) * vel::cos(at));
  // The sagitta: value/(cos bb*sin at).
  const double p = finite(mn * divideByModuleSinTransverseAngle(mn, an, b, div(value, vel::cos(bb))));
  return div(p * p + 0.25 * (chord * chord), p + p);
}

double computeSagitta(double r, double c) {
  const double half = 0.5 * c;
  return r - vel::sqrt(r * r - half * half);
}

Value computeLineOffset(double /*a*/, double b, double c, double y0, double y1, double y2,
                        const Value& kind) {
  const double bRad = degToRad(b);
  const double cRad = degToRad(c);
  const double tb = vel::tan(bRad);
  const double tc = vel::tan(cRad);
  const double d1 = y1 - y0;
  const double d2 = y2 - y0;
  const double a1 = 1 - div(1, vel::cos(bRad));
  const double a2 = 1 - div(1, vel::cos(cRad));
  // d1 = a1*dy + tan b*dz and d2 = a2*dy + tan c*dz, solved for dy and dz.
  const double dy = div(d2 - div(d1 * tc, tb), a2 - div(a1 * tc, tb));
  const double dz = div(d1 - a1 * dy, tb);
  if (!kind.isText()) return Value();
  const std::string& k = kind.rawText();
  if (k == "dyd") return Value::number(finite(-dy - y0));
  if (k == "dy") return Value::number(dy);
  if (k == "dz") return Value::number(dz);
  return Value();
}

double computeHelixOffset(const std::string& hand, double q, double r, double& angle) {
  angle = div(angle * kPi, 180);
  if (hand == kRightHand) {
    angle = std::fabs(angle);
  } else if (hand == kLeftHand) {
    angle = -std::fabs(angle);
  }
  return finite(-((r - q * vel::tan(angle)) - div(r, vel::cos(angle))));
}

Value computeLineIntersection(double y1, double x1, double y2, double x2, double y3, double x3, double y4,
                              double x4, const std::string& kind) {
  double x = kNoIntersection;
  double y = kNoIntersection;
  const bool firstVertical = x1 == x2;
  const bool secondVertical = x3 == x4;
  // Slope and intercept of each line that is not vertical, each on its own:
  // a vertical line meets the other at the other's height there.
  double m1 = 0, c1 = 0, m2 = 0, c2 = 0;
  if (!firstVertical) {
    m1 = div(y2 - y1, x2 - x1);
    c1 = finite(y1 - x1 * m1);
  }
  if (!secondVertical) {
    m2 = div(y4 - y3, x4 - x3);
    c2 = finite(y3 - m2 * x3);
  }
  if (!firstVertical && !secondVertical) {
    x = div(c2 - c1, m1 - m2);  // parallel lines fail here
    y = finite(x * m1 + c1);
  } else if (firstVertical && !secondVertical) {
    x = x1;
    y = finite(m2 * x1 + c2);
  } else if (!firstVertical && secondVertical) {
    x = x3;
    y = finite(m1 * x3 + c1);
  }
  // Sides of P1 and P2 with respect to line P3P4, and of P3 and P4 with
  // respect to line P1P2; a point on the other line counts as crossing.
  const double t1 = (x3 - x4) * (y3 - y1) + (y3 - y4) * (x1 - x3);
  const double t2 = (x3 - x4) * (y3 - y2) + (y3 - y4) * (x2 - x3);
  const double t3 = (x1 - x2) * (y1 - y3) + (y1 - y2) * (x3 - x1);
  const double t4 = (x1 - x2) * (y1 - y4) + (y1 - y2) * (x4 - x1);
  const bool crossing = t3 * t4 <= 0 && t1 * t2 <= 0;
  const double onX = crossing ? x : kNoIntersection;
  const double onY = crossing ? y : kNoIntersection;
  if (kind == "Y") return Value::number(y);
  if (kind == "X") return Value::number(x);
  if (kind == "onY") return Value::number(onY);
  if (kind == "onX") return Value::number(onX);
  return Value();
}

Value computeQuadraticRoot(double a, double b, double c, const std::string& sign) {
  if (sign == "plus") return Value::number(quadraticRoot(a, b, c, true));
  if (sign == "minus") return Value::number(quadraticRoot(a, b, c, false));
  return Value();
}

double computeCircleLineAngle(double r, double x1, double y1, double x2, double y2) {
  const double m = div(y1 - y2, x1 - x2);
  const double n = finite(y1 - m * x1);
  // The meeting point with the smaller x; a line that misses the circle
  // fails on the negative discriminant.
  const double x = quadraticRoot(finite(m * m + 1), finite(2 * m * n), finite(n * n - r * r), false);
  const double y = finite(m * x + n);
  return vel::atan(div(x, y));
}

Value cellValueOf(const Value& v) {
  if (v.isObject()) {
    if (auto range = model::tryAs<model::Range>(v.rawObject(), model::ObjectKind::Range))
      return range->value();
  }
  return v;
}

Value findLastFilledRow(const std::string& sheetName, int16_t startRow, int16_t col, int16_t nCols) {
  const auto sheet = sheetNamed(sheetName);
  auto& functions = application().worksheetFunction();
  // Integer arithmetic as the host's 16-bit counters: past row 32767 the
  // next row overflows, so the scan always ends.
  const int16_t lastCol = toInt16(static_cast<double>(col) + nCols - 1);
  int16_t row = startRow;
  while (functions.countA(*sheet->range(*sheet->cells(row, col), *sheet->cells(row, lastCol))) != 0) {
    row = toInt16(static_cast<double>(row) + 1);
  }
  return Value::integer(toInt16(static_cast<double>(row) - 1));
}

}  // namespace vel::gear
