// HobProfile rack values and the gear-side diameters.
//
// Notation as in hob_profile.h; alphaR = PressureAngleRad, chiR =
// ChamferAngleRad. For a gear (z, beta, x): betaR = (pi*beta)/180,
// d = (m / cos betaR)*z the reference diameter, alphaT = atan(tan alphaR /
// cos betaR) the transverse angle of the main flank, df = RootDiameter.
// Lengths in mm, angles in radians unless named Deg.
#include <cmath>

#include "gear/gear_formulas.h"
#include "hob/hob_profile.h"
#include "host/runtime/arith.h"

namespace vel::hob {

using gear::degToRad;

double HobProfile::PressureAngleRad() const { return degToRad(PressureAngle); }
double HobProfile::ChamferAngleRad() const { return degToRad(ChamferAngle); }
double HobProfile::ProtuberanceAngleRad() const { return degToRad(ProtuberanceAngle); }

double HobProfile::HalfPitch() const { return div(kPi * Module, 2); }

double HobProfile::DatumAddendum() const {
  return finite(Addendum + div((HalfPitch() - Thickness) * 0.5, vel::tan(PressureAngleRad())));
}

double HobProfile::TipWidth() const {
  const double alphaR = PressureAngleRad();
  if (Protuberance == kSwitchOn)
    return finite(Thickness - 2 * Addendum * vel::tan(alphaR) + div(2 * ProtuberanceAmount, vel::cos(alphaR)));
  if (Protuberance == kSwitchOff) return finite(Thickness - 2 * Addendum * vel::tan(alphaR));
  return 0;
}

double HobProfile::MaxTipRadius() const {
  return div(0.5 * TipWidth(), vel::tan((0.5 * kPi - PressureAngleRad()) * 0.5));
}

double HobProfile::RootLandHalfWidth() const {
  return finite(kPi * Module * 0.5 - (ChamferHeight - Addendum) * vel::tan(PressureAngleRad()) -
                Thickness * 0.5 - (WholeDepth - ChamferHeight) * vel::tan(ChamferAngleRad()));
}

double HobProfile::TipRadiusHeight() const { return finite(TipRadius - TipRadius * vel::sin(PressureAngleRad())); }

double HobProfile::ProtuberanceTransitionHeight() const {
  if (Protuberance != kSwitchOn) return 0;
  // delta is the transition's angle from the flank, taken as alpha - p so
  // that alphaR - delta is p in radians as this difference gives it.
  const double delta = degToRad(PressureAngle - ProtuberanceAngle);
  return div(ProtuberanceAmount * vel::cos(delta), vel::sin(PressureAngleRad() - delta));
}

namespace {

// Reference diameter and transverse pressure angle of the main flank.
struct GearFrame {
  double d;
  double alphaT;
};

GearFrame gearFrame(const HobProfile& hob, double z, double beta) {
  const double cosBeta = vel::cos(degToRad(beta));
  const double d = finite(div(hob.Module, cosBeta) * z);
  const double alphaT = vel::atan(div(vel::tan(hob.PressureAngleRad()), cosBeta));
  return {d, alphaT};
}

}  // namespace

double HobProfile::RootDiameter(double z, double beta, double x) const {
  const double d = finite(div(Module, vel::cos(degToRad(beta))) * z);
  return finite(d - 2 * DatumAddendum() + 2 * Module * x);
}

double HobProfile::FormDiameter(double z, double beta, double x) const {
  const double df = RootDiameter(z, beta, x);
  const GearFrame g = gearFrame(*this, z, beta);
  // Top of the tip zone: the protuberance height, or where the tip radius
  // meets the flank.
  const double H = Protuberance == kSwitchOn ? ProtuberanceHeight : TipRadiusHeight();
  const double rH = H + 0.5 * df;
  const double k = div(std::fabs(rH - 0.5 * g.d), vel::tan(g.alphaT));
  return 2 * vel::sqrt(finite(k * k + rH * rH));
}

std::string HobProfile::TipZoneBelowBaseCircle(double z, double beta, double x) const {
  const double df = RootDiameter(z, beta, x);
  const GearFrame g = gearFrame(*this, z, beta);
  // (d/2)*cos^2(alphaT): the height on the line of centres of the point
  // where the line of action touches the base circle.
  const double v = (0.5 * df + TipRadiusHeight()) - vel::cos(g.alphaT) * (g.d * vel::cos(g.alphaT) * 0.5);
  return v < 0 ? kSwitchOn : kSwitchOff;
}

double HobProfile::GeneratedPointX(double D, double a, double dba, double d, double df, double W) const {
  // Distance along the line of action from the pitch point to the contact.
  const double T = 0.5 * vel::sqrt(finite(D * D - dba * dba)) - (0.5 * dba) * vel::tan(a);
  const double X0 = T * vel::cos(a);
  const double Y0 = T * vel::sin(a) + 0.5 * d;
  // Width of the hob tooth at the contact point's height above its tip line.
  const double Wc = W - 2 * (ChamferHeight - (Y0 - 0.5 * df)) * vel::tan(a);
  // Roll angle that brings that tooth's centre line onto the y axis.
  const double theta = finite(2 * div(X0 + 0.5 * Wc, kPi * d) * kPi);
  return finite(X0 * vel::cos(theta) - Y0 * vel::sin(theta));
}

}  // namespace vel::hob
