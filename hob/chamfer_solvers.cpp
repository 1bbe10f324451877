// HobProfile chamfer solvers: where the chamfer flank takes over from the
// main flank, the arc thickness it leaves, and the chamfer height for a
// wanted start diameter.
//
// Notation as in hob_profile.h. For a gear (z, beta, x), all angles in
// radians: betaR = (pi*beta)/180; d = (m / cos betaR)*z; df = RootDiameter;
// alphaT, db transverse angle and base diameter of the main flank; chiT, dbc
// those of the chamfer flank; W the transverse width of the hob tooth at the
// chamfer height hc. Lengths in mm.
#include <cmath>

#include "gear/gear_formulas.h"
#include "gear/tooth_thickness.h"
#include "hob/bisection.h"
#include "hob/hob_profile.h"
#include "host/runtime/arith.h"

namespace vel::hob {

using gear::degToRad;

namespace {

struct ChamferFrame {
  double d, df;
  double alphaT, db;
  double chiT, dbc;
  double W;
};

ChamferFrame chamferFrame(const HobProfile& hob, double z, double beta, double x) {
  ChamferFrame c{};
  const double cosBeta = vel::cos(degToRad(beta));
  c.d = finite(div(hob.Module, cosBeta) * z);
  c.df = finite(c.d - 2 * hob.DatumAddendum() + 2 * hob.Module * x);
  c.alphaT = vel::atan(div(vel::tan(hob.PressureAngleRad()), cosBeta));
  c.db = c.d * vel::cos(c.alphaT);
  c.chiT = vel::atan(div(vel::tan(hob.ChamferAngleRad()), cosBeta));
  c.dbc = c.d * vel::cos(c.chiT);
  // Half the transverse pitch on the datum line, widened along the main
  // flank up to the chamfer height.
  c.W = finite(div(hob.HalfPitch(), cosBeta) + 2 * (hob.ChamferHeight - hob.DatumAddendum()) * vel::tan(c.alphaT));
  return c;
}

}  // namespace

double HobProfile::ChamferStartDiameter(double z, double beta, double x) const {
  const ChamferFrame c = chamferFrame(*this, z, beta, x);
  // The diameter the hob point at the chamfer height generates on the
  // chamfer flank, and the one the hob root generates.
  const double rC = 0.5 * c.df + ChamferHeight;
  const double q = div(rC - 0.5 * c.d, vel::tan(c.chiT));
  const double Dc = 2 * vel::sqrt(finite(q * q + rC * rC));
  const double Dout = finite(c.df + 2 * WholeDepth);

  // Chamfer-flank point minus main-flank point at diameter D.
  auto gap = [&](double D) {
    return finite(GeneratedPointX(D, c.chiT, c.dbc, c.d, c.df, c.W) -
                  GeneratedPointX(D, c.alphaT, c.db, c.d, c.df, c.W));
  };
  const double atInner = gap(Dc);
  const double atOuter = gap(Dout);
  if (atOuter > 0 || atInner < 0) return kNoChamferStart;

  // Dout moves in while the chamfer flank lies left of the main flank.
  return halveUntil(Dout, Dc, gap, kChamferStartTolerance, kChamferStartMaxHalvings, "chamfer start diameter");
}

double HobProfile::ChamferedThicknessAt(double z, double beta, double x, double D) const {
  const ChamferFrame c = chamferFrame(*this, z, beta, x);
  // The chamfer-flank point at diameter D, as GeneratedPointX finds it.
  const double T = 0.5 * vel::sqrt(finite(D * D - c.dbc * c.dbc)) - 0.5 * c.dbc * vel::tan(c.chiT);
  const double X0 = T * vel::cos(c.chiT);
  const double Y0 = T * vel::sin(c.chiT) + 0.5 * c.d;
  const double psi = vel::atan(div(X0, Y0));
  const double Wc = c.W - 2 * (ChamferHeight - (Y0 - 0.5 * c.df)) * vel::tan(c.chiT);
  const double theta = finite(div(X0 + 0.5 * Wc, kPi * c.d) * 2 * kPi);
  return finite(2 * (0.5 * D) * (div(kPi, z) - (theta - psi)));
}

double HobProfile::ChamferHeightForStartDiameter(double z, double beta, double x, double Dt) const {
  // The gear with the main flank's angle and with the chamfer's angle.
  gear::ToothThickness main;
  main.NumberOfTeeth = z;
  main.NormalModule = Module;
  main.NormalPressureAngle = PressureAngle;
  main.HelixAngle = beta;
  main.ThicknessKind = gear::thickness_kind::kNormalShift;
  main.ThicknessValue = x;
  gear::ToothThickness chamfer = main;
  chamfer.NormalPressureAngle = ChamferAngle;
  chamfer.ThicknessValue = 0;

  const double df = RootDiameter(z, beta, x);
  // Height above the hob tip line of the hob point that generates Dt on
  // each flank: the search bounds of the chamfer height.
  const double phiMain = gear::computeArcCos(div(main.BaseDiameter(), Dt)) - main.TransversePressureAngle();
  const double phiChamfer = gear::computeArcCos(div(chamfer.BaseDiameter(), Dt)) - chamfer.TransversePressureAngle();
  const double t = finite(0.5 * Dt * vel::cos(phiMain) - 0.5 * df);
  const double l = finite(0.5 * Dt * vel::cos(phiChamfer) - 0.5 * df);

  // A hob whose root generates 2*Dt - df, so the chamfer start search
  // reaches beyond the target.
  HobProfile trial;
  trial.Module = Module;
  trial.PressureAngle = PressureAngle;
  trial.Addendum = Addendum;
  trial.Thickness = Thickness;
  trial.WholeDepth = finite(Dt - df);
  trial.TipRadius = TipRadius;
  trial.Chamfer = kSwitchOn;
  trial.ChamferHeight = (t + l) / 2;
  trial.ChamferAngle = ChamferAngle;

  // A start at or beyond the target, the sentinel included, moves l; a
  // target that no chamfer height gives ends as a failure.
  auto miss = [&](double hc) {
    trial.ChamferHeight = hc;
    return trial.ChamferStartDiameter(z, beta, x) - Dt;
  };
  halveUntil(t, l, miss, kChamferHeightTolerance, kChamferHeightMaxHalvings, "chamfer height");
  return trial.ChamferHeight;
}

}  // namespace vel::hob
