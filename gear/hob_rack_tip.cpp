// Hob rack tip measures; notation in hob_rack_tip.h.
//
// The formulas keep the workbook's order of operations. Zero divisors (a
// flank angle of 0, two equal flank angles, t = 0) fail the work.
#include "gear/hob_rack_tip.h"

#include <cmath>

#include "gear/entry_args.h"
#include "gear/gear_formulas.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"

namespace vel::gear {

namespace {

// The protuberance term r*cos t/sin(a - t), t already replaced by a - t.
double protuberanceTerm(double a, double r, double t) {
  return div(r * vel::cos(degToRad(t)), vel::sin(degToRad(a - t)));
}

}  // namespace

Value computeMaxTipRadius(const std::string& prot, const Value& h, double s, double a, double pr) {
  if (h.isText() && h.rawText() == kNotApplicable) return Value::text(kNotApplicable);
  const double aRad = degToRad(a);
  // Tip width; h enters only for the two switch texts.
  double w = 0;
  if (prot == kWithProtuberance) {
    w = (s - 2 * finiteNumber(h) * vel::tan(aRad)) + 2 * div(pr, vel::cos(aRad));
  } else if (prot == kWithoutProtuberance) {
    w = s - 2 * finiteNumber(h) * vel::tan(aRad);
  }
  // The radius at which the arcs of both rounded corners, each touching the
  // tip line and its flank, meet in the middle of the tip.
  return Value::number(div(0.5 * w, vel::tan((0.5 * kPi - aRad) * 0.5)));
}

double computeTipRadiusHeight(double a, double r) { return finite(r - r * vel::sin(degToRad(a))); }

double computeProtuberanceOffset(double a, double /*q*/, double r, double& t) {
  t = a - t;
  return protuberanceTerm(a, r, t);
}

double computeProtuberanceHeight(double a, double q, double r, double& t) {
  t = a - t;
  return finite((q - q * vel::sin(degToRad(a))) + protuberanceTerm(a, r, t));
}

Value computePointedTipHeight(const std::string& prot, double m, double a, double s, double th, double hp,
                              double a2) {
  const double w = kPi * m * 0.5 - 0.5 * th;  // half space width at height s
  if (prot == kWithProtuberance) {
    // The main flank runs from s up to hp, the protuberance flank goes on
    // from there until both sides meet.
    return Value::number(finite(div(w - (hp - s) * vel::tan(degToRad(a)), vel::tan(degToRad(a2))) + hp));
  }
  if (prot == kWithoutProtuberance) return Value::number(finite(div(w, vel::tan(degToRad(a))) + s));
  return Value();
}

double computeFlankIntersection(double m, double a, double r, double s, double p2, double a2) {
  const double ta = vel::tan(degToRad(a));
  const double ta2 = vel::tan(degToRad(a2));
  // Height at which the main flank reaches the centre line of the space.
  const double y0 = div(kPi * m * 0.5 - 0.5 * s, ta) + r;
  // Main flank y = y0 - x/tan a, protuberance flank y = p2 - x/tan a2.
  const double x = div(y0 - p2, div(1, ta) - div(1, ta2));
  return finite(p2 - div(x, ta2));
}

}  // namespace vel::gear
