// The generation diagram (the hob's transverse outline rolled about the gear)
// and the tooth space its positions leave on the gear.
//
// Gear frame (mm): origin at the gear centre, y along the line of centres
// through the pitch point, positive towards the hob; at rack position 0 the
// y axis is the centre line of the hob tooth and so of the gear's tooth
// space; x positive to the right. The neighbouring tooth centres lie at
// +-pi/z from the y axis. r is the reference radius, ds the rack travel
// between two cutting teeth of the hob. Angles in radians.
#include <cmath>
#include <cstdint>
#include <vector>

#include "gear/gear_formulas.h"
#include "hob/hob_profile.h"
#include "hob/tooth_envelope.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"

namespace vel::hob {

namespace {

double referenceRadius(const HobProfile& hob, double z, double beta) {
  return div(div(z * hob.Module, vel::cos(gear::degToRad(beta))), 2);
}

// Each outline followed by one gap row, none after the last.
std::int64_t diagramRows(const RackPositions& g) {
  return static_cast<std::int64_t>(g.positions) * (g.pointsPerPosition + 1) - 1;
}

RackPositions rollOutline(HobProfile& hob, double step, double z, double beta, double x, double starts, double gashes) {
  const double r = referenceRadius(hob, z, beta);
  const gear::PointList outline = hob.TransverseProfilePoints(step, beta, x);
  const int P = outline.rows();

  // The gear turns starts/gashes of one pitch between two cutting teeth.
  const double dPhi = div(div(2 * kPi, z) * starts, gashes);
  const double ds = finite(dPhi * r);
  // Half-width of the zone in which the hob's full depth reaches the gear.
  const double rf = hob.RootDiameter(z, beta, x) / 2;
  const double L = vel::sqrt(finite((rf + hob.WholeDepth) * (rf + hob.WholeDepth) - rf * rf));
  const int N = toInt16(wholePart(div(L + hob.Thickness, ds)) + 1);
  if (N < 0) fail(ErrorNumber::InvalidCall, "the generation diagram has no rack positions");

  RackPositions g;
  g.positions = 2 * N + 1;
  g.pointsPerPosition = P;
  if (diagramRows(g) > kMaxGenerationDiagramRows) fail(ErrorNumber::Overflow, "the generation diagram is too long");
  const auto total = static_cast<std::size_t>(g.positions) * static_cast<std::size_t>(P);
  g.x.reserve(total);
  g.y.reserve(total);
  std::vector<double> tx(static_cast<std::size_t>(P)), ty(tx.size());
  for (int i = 0; i < P; ++i) {
    tx[static_cast<std::size_t>(i)] = outline.x(i).rawDouble();
    ty[static_cast<std::size_t>(i)] = outline.y(i).rawDouble();
  }
  // The rack moves by k*ds along the pitch line and the picture turns back
  // by the roll angle, so the gear stands still while the rack rolls.
  for (int k = -N; k <= N; ++k) {
    const double theta = div(k * ds, r);
    const double c = vel::cos(theta), s = vel::sin(theta);
    for (std::size_t i = 0; i < tx.size(); ++i) {
      const double X = k * ds + tx[i];
      const double Y = r + ty[i];
      g.x.push_back(finite(X * c - Y * s));
      g.y.push_back(finite(X * s + Y * c));
    }
  }
  return g;
}

}  // namespace

gear::PointList HobProfile::GenerationDiagramPoints(double step, double z, double beta, double x, double starts,
                                                    double gashes) {
  const RackPositions g = rollOutline(*this, step, z, beta, x, starts, gashes);
  gear::PointList list = gear::PointList::zeroBased(static_cast<int>(diagramRows(g)));
  int row = 0;
  std::size_t at = 0;
  for (int p = 0; p < g.positions; ++p) {
    for (int i = 0; i < g.pointsPerPosition; ++i, ++at) list.setPoint(row++, g.x[at], g.y[at]);
    ++row;  // the gap row stays empty
  }
  return list;
}

gear::PointList HobProfile::GeneratedToothPoints(double step, double z, double beta, double x, double starts,
                                                 double gashes) {
  const double r = referenceRadius(*this, z, beta);
  const RackPositions g = rollOutline(*this, step, z, beta, x, starts, gashes);
  // The points per position are found at the first gap row of the diagram;
  // a diagram of one position has none.
  if (g.positions < 2) fail(ErrorNumber::SubscriptRange, "the generation diagram has no gap row");
  const double rOuter = finite(r + Module * x + (WholeDepth - DatumAddendum()));
  const double q = envelopeScanStep(Module);
  // The scan starts at the centre of the gear tooth right of the space, on
  // the circle the hob root generates.
  const double halfPitchAngle = div(kPi, z);
  return scanToothSpace(g, finite(rOuter * vel::sin(halfPitchAngle)), finite(rOuter * vel::cos(halfPitchAngle)),
                        rOuter, q);
}

}  // namespace vel::hob
