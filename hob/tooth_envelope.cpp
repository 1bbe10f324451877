// Envelope of the rack positions by scan lines.
//
// Gear frame (mm): origin at the gear centre, y along the centre line of the
// tooth space, positive towards the hob, x positive to the right. q is the
// scan step (mm); (Xk, Yk) the last point made.
#include <algorithm>
#include <cmath>

#include "hob/hob_profile.h"
#include "hob/tooth_envelope.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"

namespace vel::hob {

namespace {

// Start of a horizontal scan line, left of every rack position.
constexpr double kNoCrossing = -999.999;

}  // namespace

double envelopeScanStep(double m) { return m > 0.1 ? wholePart(m * 10) / 1000 : wholePart(m * 100) / 10000; }

gear::PointList scanToothSpace(const RackPositions& rack, double x0, double y0, double yTop, double q) {
  // With a module below 0.01 the step is 0 (negative for a negative module):
  // the scan could not move and would only end when its buffer is full, so
  // it fails at once.
  if (!(q > 0)) fail(ErrorNumber::SubscriptRange, "the scan step is not positive");
  // The positions are walked with a 16-bit counter up to positions - 1, so
  // more than 32768 of them overflow it.
  toInt16(static_cast<double>(rack.positions) - 1);
  const int P = rack.pointsPerPosition;
  if (rack.x.size() != static_cast<std::size_t>(rack.positions) * static_cast<std::size_t>(P) ||
      rack.y.size() != rack.x.size())
    fail(ErrorNumber::SubscriptRange, "rack positions and their points do not match");
  // Segments searched on each position: the right half of its outline (the
  // tooth-space bottom, the right flank, the tip corner, the tip line) and
  // one segment beyond, from point i - 1 to point i.
  const int segments = std::min(static_cast<int>(wholePart(P * 0.5)) + 1, P - 1);
  const double* gx = rack.x.data();
  const double* gy = rack.y.data();

  gear::PointBuffer points(kGeneratedToothBufferSize);
  double Xk = x0, Yk = y0;
  points.setPoint(0, Xk, Yk);
  int k = 0;
  bool xStep = true;
  // Each pass makes one point about q further on and stops when the scan
  // reaches the space's centre line; the buffer bounds the number of points.
  for (;;) {
    double X, Y;
    if (xStep) {
      X = Xk - q;
      Y = yTop;
      for (int p = 0; p < rack.positions; ++p) {
        const int first = p * P;
        for (int i = 1; i <= segments; ++i) {
          const int a = first + i - 1, b = first + i;
          if (!(gx[b] <= X && X <= gx[a])) continue;
          if (gx[b] == gx[a]) continue;  // no extent across the scan line
          const double Yc = finite(div(gy[b] - gy[a], gx[b] - gx[a]) * (X - gx[a]) + gy[a]);
          if (Yc < Y) Y = Yc;
          break;
        }
      }
      if (std::fabs(Y - Yk) > q) xStep = false;
    } else {
      Y = Yk - q;
      X = kNoCrossing;
      for (int p = 0; p < rack.positions; ++p) {
        const int first = p * P;
        for (int i = 1; i <= segments; ++i) {
          const int a = first + i - 1, b = first + i;
          if (!(gy[b] <= Y && Y <= gy[a])) continue;
          if (gy[b] == gy[a]) continue;  // no extent across the scan line
          const double Xc = finite(div(gx[b] - gx[a], gy[b] - gy[a]) * (Y - gy[a]) + gx[a]);
          if (Xc >= X) X = Xc;
          break;
        }
      }
      if (std::fabs(X - Xk) > q) xStep = true;
    }
    // A horizontal line that meets no position leaves X far left, which
    // ends the scan with that point.
    points.setPoint(k + 1, X, Y);
    Xk = X;
    Yk = Y;
    ++k;
    if (X < q) break;
  }

  // The mirrored flank in the same order, after one gap point.
  const int K = k;
  for (int j = 0; j <= K; ++j) points.set(K + 2 + j, Value::number(-points.x(j).rawDouble()), points.y(j));
  return points.cut(2 * K + 3, 1);
}

}  // namespace vel::hob
