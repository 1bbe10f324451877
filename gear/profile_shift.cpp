// Profile shift and tooth-thickness measurements; notation in profile_shift.h.
//
// Each formula keeps the workbook's order of operations, so results agree
// with the workbook's to the last digits. Every divisor that can reach zero
// and every radicand that can turn negative goes through vel::div and
// vel::sqrt, which fail the work instead of giving an infinity or a NaN.
#include "gear/profile_shift.h"

#include <cmath>

#include "gear/gear_formulas.h"
#include "host/runtime/arith.h"

namespace vel::gear {

namespace {

double involuteOfTransverseAngle(double an, double b) {
  return computeInvolute(computeTransversePressureAngle(an, b));
}

// cos bb = sqrt(1 - cos^2 an * sin^2 b), the cosine of the base helix angle.
double cosBaseHelix(double an, double b) {
  const double ca = vel::cos(degToRad(an));
  const double sb = vel::sin(degToRad(b));
  return vel::sqrt(1 - (ca * ca) * (sb * sb));
}

// On an odd gear the two balls cannot lie opposite each other: the even form
// is the diameter over two balls on one diameter line.
double toEvenForm(double z, double m, double dp) { return div(m - dp, vel::cos(div(0.5 * kPi, z))) + dp; }
double toOddForm(double z, double mEven, double dp) {
  return vel::cos(div(0.5 * kPi, z)) * (mEven - dp) + dp;
}

}  // namespace

bool hasOddTeeth(double z) { return z - 2 * wholePart(z * 0.5) != 0; }

double computeShiftFromOverBall(double z, double mn, double an, double b, double m, double dp) {
  if (hasOddTeeth(z)) m = toEvenForm(z, m, dp);
  const double anRad = degToRad(an);
  const double c = div(mn * z * vel::cos(anRad), (m - dp) * cosBaseHelix(an, b));
  // Pressure angle at the ball centre; c > 1 (a diameter too small for the
  // gear) fails inside the arc cosine.
  const double aM = computeArcCos(c);
  return div(z * (computeInvolute(aM) - involuteOfTransverseAngle(an, b)) - div(dp, mn * vel::cos(anRad)) +
                 0.5 * kPi,
             2 * vel::tan(anRad));
}

double computeOverBallDiameter(double z, double mn, double an, double b, double dp, double xn) {
  const double anRad = degToRad(an);
  const double v = (2 * vel::tan(anRad) * xn + (div(dp, mn * vel::cos(anRad)) - 0.5 * kPi)) * div(1, z) +
                   involuteOfTransverseAngle(an, b);
  const double phi = ballCentreAngle(v, computeInverseInvolute(v));
  double m = div(mn * z * vel::cos(anRad), cosBaseHelix(an, b) * vel::cos(phi)) + dp;
  if (hasOddTeeth(z)) m = toOddForm(z, m, dp);
  return m;
}

double computeShiftFromSpan(double z, double mn, double an, double b, double w, double k) {
  const double anRad = degToRad(an);
  return div(w - mn * vel::cos(anRad) * ((k - 0.5) * kPi + z * involuteOfTransverseAngle(an, b)),
             2 * mn * vel::sin(anRad));
}

double computeSpanMeasurement(double z, double mn, double an, double b, int16_t k, double xn) {
  const double anRad = degToRad(an);
  return finite(mn * vel::cos(anRad) * ((k - 0.5) * kPi + z * involuteOfTransverseAngle(an, b)) +
                2 * xn * mn * vel::sin(anRad));
}

double computeSpanTeethNumber(double z, double an, double b, double xn) {
  const double anRad = degToRad(an);
  const double bRad = degToRad(b);
  const double q = div(xn, z);
  const double cb = vel::cos(bRad);
  const double ta = vel::tan(anRad);
  const double a = cb * cb + ta * ta;
  const double s = div(1, cb) + 2 * q;
  const double r = vel::sqrt(s * s * a - 1);
  const double sb = vel::sin(bRad);
  const double t = r * (1 + div(sb * sb, a)) - involuteOfTransverseAngle(an, b) - 2 * q * ta;
  return finite((t * div(1, kPi)) * z + 0.5);
}

double computeToothThickness(double z, double mn, double an, double b, double xn) {
  // Through the virtual number of teeth zv = z/cos^3 b, which cancels.
  const double cb = vel::cos(degToRad(b));
  const double zv = div(z, cb * cb * cb);
  const double ta = vel::tan(degToRad(an));
  return finite((mn * zv) * (div(2 * ta * xn, zv) + div(0.5 * kPi, zv)));
}

double computeShiftFromToothThickness(double z, double mn, double an, double b, double sn) {
  const double cb = vel::cos(degToRad(b));
  const double zv = div(z, cb * cb * cb);
  const double a = div(div(sn, zv), mn);
  return finite((a - div(kPi, 2 * zv)) * div(zv, 2 * vel::tan(degToRad(an))));
}

Value computeShiftByMethod(double z, double mn, double an, double b, double value, double extra,
                           const std::string& method) {
  if (method == thickness_kind::kNormalShift) return Value::number(value);
  if (method == thickness_kind::kTransverseShift) return Value::number(div(value, vel::cos(degToRad(b))));
  if (method == thickness_kind::kOverBall)
    return Value::number(computeShiftFromOverBall(z, mn, an, b, value, extra));
  if (method == thickness_kind::kSpan) return Value::number(computeShiftFromSpan(z, mn, an, b, value, extra));
  return Value();
}

double convertOddOverBallToEven(double z, double m, double dp) {
  return hasOddTeeth(z) ? toEvenForm(z, m, dp) : m;
}

double convertEvenOverBallToOdd(double z, double mEven, double dp) {
  return hasOddTeeth(z) ? toOddForm(z, mEven, dp) : mEven;
}

double computeBallContactDiameter(double z, double mn, double an, double b, double m, double dp) {
  const double at = computeTransversePressureAngle(an, b);
  const double bRad = degToRad(b);
  const double db = div((mn * z) * vel::cos(at), vel::cos(bRad));
  const double d = div(mn * z, vel::cos(bRad));
  const double bb = vel::atan(vel::tan(bRad) * div(db, d));
  if (hasOddTeeth(z)) m = toEvenForm(z, m, dp);
  // M - dp below db: the ball centre lies inside the base circle.
  const double r = vel::sqrt((m - dp) * (m - dp) - db * db);
  const double u = r - dp * vel::cos(bb);
  return vel::sqrt(u * u + db * db);
}

double computeBaseSpaceWidthAngle(double z, double an, double b, double xn) {
  const double at = computeTransversePressureAngle(an, b);
  return finite(div(kPi, z) - 2 * computeInvolute(at) -
                div(4 * vel::tan(at) * (xn * vel::cos(degToRad(b))), z));
}

double computeToothThicknessAtDiameter(double z, double mn, double an, double b, double xn, double dy) {
  const double db = computeBaseDiameter(z, mn, an, b);
  const double at = computeTransversePressureAngle(an, b);
  const double mt = div(mn, vel::cos(degToRad(b)));
  const double xt = div(mn * xn, mt);
  const double psiB = div(kPi - 4 * xt * vel::tan(at), z) - 2 * computeInvolute(at);
  // |dy| below db: no involute there, the arc cosine fails.
  const double ay = computeArcCos(div(db, dy));
  return finite(dy * ((div(kPi, z) - 0.5 * psiB) - computeInvolute(ay)));
}

Value convertToPressureAngle(double mn, double an, double b, double an2, const std::string& which, double xn,
                             double z) {
  // Same base circle and base helix, other normal pressure angle. The module
  // and the helix angle are worked out on every call, so their failures do
  // not depend on which result is asked for.
  const double at = computeTransversePressureAngle(an, b);
  const double bRad = degToRad(b);
  const double bb = vel::atan(vel::tan(bRad) * vel::cos(at));
  const double an2Rad = degToRad(an2);
  const double b2 = computeArcSin(div(vel::sin(bb), vel::cos(an2Rad)));
  const double at2 = vel::atan(div(vel::tan(an2Rad), vel::cos(b2)));
  const double mn2 = div(div(mn * vel::cos(at), vel::cos(bRad)) * vel::cos(b2), vel::cos(at2));
  const double b2Deg = div(180 * b2, kPi);
  if (which == pressure_angle_result::kModule) return Value::number(mn2);
  if (which == pressure_angle_result::kHelixAngle) return Value::number(b2Deg);
  if (which == pressure_angle_result::kProfileShift) {
    const double psiB = computeBaseSpaceWidthAngle(z, an, b, xn);
    return Value::number(div(kPi - z * (psiB + 2 * computeInvolute(at2)), 4 * vel::tan(an2Rad)));
  }
  return Value();
}

double divideByModuleSinTransverseAngle(double mn, double an, double b, double h) {
  const double at = computeTransversePressureAngle(an, b);
  const double cb = vel::cos(degToRad(b));
  const double mt = div(mn, cb);
  return div(div(div(h, vel::sin(at)), mt), cb);
}

double computeSinTransverseProduct(double p, double an, double b, double s) {
  return finite((s * p) * vel::sin(computeTransversePressureAngle(an, b)));
}

double computeSinProduct(double p, double ang, double r) { return finite((r * p) * vel::sin(degToRad(ang))); }

}  // namespace vel::gear
