// ToothThickness point lists for the generation diagram.
//
// Coordinates: the transverse plane of the gear in mm, origin at the gear
// centre, y along the centre line of one tooth space, x to the right. Angle
// arguments are in degrees and become radians as (pi*deg)/180; roll angles
// are radians.
#include <array>
#include <cmath>
#include <cstddef>

#include "gear/gear_formulas.h"
#include "gear/tooth_thickness.h"
#include "host/runtime/arith.h"

namespace vel::gear {

namespace {

double sq(double x) { return x * x; }

// Rows of a circle list: 0..270 degrees for CirclePoints, 0..360 in three
// degree steps (closed) for the ball.
constexpr int16_t kCircleLastDegree = 270;
constexpr int kBallStepDegrees = 3;
constexpr int kBallSteps = 360 / kBallStepDegrees;

PointList ballList(double radius, double centreHeight) {
  PointList list = PointList::zeroBased(kBallSteps + 1);
  for (int i = 0; i <= kBallSteps; ++i) {
    const double phi = div(i * kBallStepDegrees * kPi, 180);
    list.setPoint(i, radius * vel::cos(phi), radius * vel::sin(phi) + centreHeight);
  }
  return list;
}

}  // namespace

PointList ToothThickness::InvolutePoints(double D, double thetaDeg) const {
  const double h = div(kPi * thetaDeg, 180) / 2;
  const double db = BaseDiameter();
  const double rb = db / 2;
  const double uEnd = div(vel::sqrt(sq(0.5 * D) - sq(0.5 * db)), 0.5 * db);
  const double step = div(0.2 * kPi, 180);

  // The buffer bounds the flank: a diameter so large that both flanks and
  // the gap no longer fit fails at the index instead of running on.
  PointBuffer buffer(kInvolutePointCapacity);
  int n = 0;
  for (double u = 0; u <= uEnd; u += step) {
    const double w = u + h;
    buffer.setPoint(n, rb * vel::sin(w) - (rb * u) * vel::cos(w), rb * vel::cos(w) + (rb * u) * vel::sin(w));
    ++n;
  }
  // Point n stays a gap; the left flank mirrors the right one.
  for (int j = 0; j < n; ++j) buffer.setPoint(n + 1 + j, -buffer.x(j).rawDouble(), buffer.y(j).rawDouble());
  return buffer.cut(2 * n + 1, 1);
}

namespace {

// Every circle takes the cosine and sine of the same whole degrees: made
// once, the first time a circle is drawn.
struct CircleAngles {
  std::array<double, kCircleLastDegree + 1> cos{}, sin{};
};

const CircleAngles& circleAngles() {
  static const CircleAngles angles = [] {
    CircleAngles a;
    for (int16_t i = 0; i <= kCircleLastDegree; ++i) {
      const double phi = div(i * kPi, 180);
      a.cos[static_cast<std::size_t>(i)] = vel::cos(phi);
      a.sin[static_cast<std::size_t>(i)] = vel::sin(phi);
    }
    return a;
  }();
  return angles;
}

}  // namespace

PointList ToothThickness::CirclePoints(double D) const {
  PointList list = PointList::zeroBased(kCircleLastDegree + 1);
  const CircleAngles& a = circleAngles();
  for (int16_t i = 0; i <= kCircleLastDegree; ++i) {
    const auto k = static_cast<std::size_t>(i);
    list.setPoint(i, (0.5 * D) * a.cos[k], (0.5 * D) * a.sin[k]);
  }
  return list;
}

PointList ToothThickness::ToothCentreLinePoints(double D) const {
  const double phi = div(kPi, NumberOfTeeth);
  const double xs = (0.5 * D) * vel::sin(phi);
  const double ys = (0.5 * D) * vel::cos(phi);
  PointList list = PointList::zeroBased(5);
  list.setRow(0, Value::integer(0), Value::integer(0));
  list.setPoint(1, xs, ys);
  list.setRow(3, Value::integer(0), Value::integer(0));
  list.setPoint(4, -xs, ys);
  return list;
}

PointList ToothThickness::BallCirclePoints(double dp) const {
  const double m = DiametralOverBallDiameter(dp);
  return ballList(0.5 * dp, 0.5 * m - 0.5 * dp);
}

PointList ToothThickness::BallSectionPoints(double dp) const {
  const double m = DiametralOverBallDiameter(dp);
  const double radius = (0.5 * dp) * vel::cos(BaseHelixAngle());
  return ballList(radius, 0.5 * m - 0.5 * dp);
}

}  // namespace vel::gear
