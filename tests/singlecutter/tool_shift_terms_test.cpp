// The direction in which each tool-shift correction moves a pass, and how
// many rows of the generated profile's tail each one reads, on one pass set
// up by hand in the module state against a profile written into AN:AO.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/model/workbook_sheets.h"
#include "singlecutter/tool_shift_correction.h"
#include "tests/singlecutter/cutter_workbook.h"

namespace vel::singlecutter {
namespace {

constexpr const char* kHobResult = model::sheet::kHobResults.name;
constexpr double kTol = 1e-9;
double rad(double deg) { return deg * (kPi / 180); }

struct Point {
  double x, y;
};
Point turned(Point p, double phi) {
  return {p.x * std::cos(phi) - p.y * std::sin(phi), p.x * std::sin(phi) + p.y * std::cos(phi)};
}

class ToolShiftTerms : public testing::CutterWorkbook {
 protected:
  // One pass (rotation in degrees, travel, radial); a placed outline whose
  // cutting part (points 6 .. count - 5) is `cutting`; the helical gear of
  // beta 20 degrees; a reference offset and a transverse inclination.
  void preparePass(double rotDeg, Point p, const std::vector<Point>& cutting) {
    auto& s = state();
    s.passTable = DoubleTable(0, 0, 0, 2);
    s.passTable.at(0, 0) = rotDeg;
    s.passTable.at(0, 1) = p.x;
    s.passTable.at(0, 2) = p.y;
    s.machiningCoordinates = DoubleTable(0, 0, 0, 5);
    const int count = static_cast<int>(cutting.size()) + 10;
    s.cutterPlacedOutline = gear::PointList::oneBased(count);
    for (int j = 1; j <= count; ++j) {
      const bool cuts = j >= 6 && j <= count - 5;
      const Point o = cuts ? cutting[static_cast<std::size_t>(j - 6)] : Point{0, -1000};
      s.cutterPlacedOutline.setPoint(j, o.x, o.y);
    }
    auto g = std::make_shared<gear::ToothThickness>();
    g->NumberOfTeeth = 18;
    g->NormalModule = 2;
    g->NormalPressureAngle = 20;
    g->HelixAngle = 20;
    s.workGear = g;
    s.referenceOffset = {0.3, -0.2};
    s.transverseInclination = 0.05;
  }
  // Profile point k (k = 1 at the last row W) in row W + 1 - k, for rows
  // 4..W.
  void putProfile(int lastRow, const std::function<Point(int)>& pointK) {
    for (int k = 1; k <= lastRow - 3; ++k) {
      const Point q = pointK(k);
      sheet(kHobResult).put(lastRow + 1 - k, 40, q.x);
      sheet(kHobResult).put(lastRow + 1 - k, 41, q.y);
    }
  }
  void correct(const char* entry) { call(entry, {Value::integer(90)}); }
  double alphaT() const { return std::atan(std::tan(rad(20)) / std::cos(rad(20))); }
};

// One pass at a rotation of 30 degrees, partly below the profile: each
// correction moves it by the depth it finds, in its own direction, and the
// machine coordinates follow the moved pass.
TEST_F(ToolShiftTerms, EachCorrectionMovesThePassInItsOwnDirection) {
  const double rot = rad(30);
  const Point p{1, 10};
  // The cutting point of the X and alpha cases lies off the pass's
  // reference point; the C case cuts with the reference point itself.
  const Point o{0.2, -0.3};
  const Point t = turned({p.x + o.x, p.y + o.y}, rot);  // the cutting point in the profile's frame
  const Point tC = turned(p, rot);
  const double at = alphaT();
  // A flat profile at y = 11, x falling from 20 to -20 over its eight tail
  // points (W - 4 = 32: both roundings read 8).
  const auto flat = [](int k) { return Point{20 - (k - 1) * 40.0 / 7, 11}; };
  // A profile along the ray at 0.05 rad beyond the pass's own angle from
  // the y axis, radius rising from 8 to 12.
  const double thetaT = std::atan(tC.x / tC.y);
  const double theta0 = thetaT + 0.05;
  const auto ray = [&](int k) {
    const double r = 8 + (k - 1) * 4.0 / 7;
    return Point{r * std::sin(theta0), r * std::cos(theta0)};
  };

  struct Case {
    const char* entry;
    std::function<Point(int)> profile;
    std::vector<Point> cutting;
    Point moved;
  };
  // X: the depth 11 - t.y along the frame's y axis, which is the pass's
  // radial direction turned by the pass rotation.
  const double depthX = 11 - t.y;
  // Alpha: the depth along the direction inclined by alpha_t to the radial
  // direction, seen in the frame turned by rot + alpha_t.
  const double depthAlpha = (11 - t.y) / std::cos(rot + at);
  const Case cases[] = {
      {"correctToolShiftX", flat, {o}, {p.x + depthX * std::sin(rot), p.y + depthX * std::cos(rot)}},
      {"correctToolShiftAlpha",
       flat,
       {o},
       {p.x - depthAlpha * std::sin(at), p.y + depthAlpha * std::cos(at)}},
      // C: the pass is turned about the gear axis by -0.05 rad, onto the ray.
      {"correctToolShiftC", ray, {{0, 0}, {0, 0.5}}, turned(p, -0.05)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    preparePass(30, p, c.cutting);
    putProfile(36, c.profile);
    correct(c.entry);
    const auto& s = state();
    EXPECT_EQ(s.passTable.at(0, 0), 30);
    EXPECT_NEAR(s.passTable.at(0, 1), c.moved.x, kTol);
    EXPECT_NEAR(s.passTable.at(0, 2), c.moved.y, kTol);

    const double f = rad(90) - 0.05;
    const double y = c.moved.x + 0.3, z = c.moved.y - 0.2;
    const double A = 30 - (180 * f) / kPi, B = std::cos(f) * y - std::sin(f) * z,
                 C = std::sin(f) * y + std::cos(f) * z;
    const auto& m = s.machiningCoordinates;
    EXPECT_NEAR(m.at(0, 0), A, kTol);
    EXPECT_NEAR(m.at(0, 1), B, kTol);
    EXPECT_NEAR(m.at(0, 2), C, kTol);
    EXPECT_NEAR(m.at(0, 3), -180 - A, kTol);
    EXPECT_NEAR(m.at(0, 4), B, kTol);
    EXPECT_NEAR(m.at(0, 5), -C, kTol);
  }
}

// The tail is (W - 4)/4 rows long: rounded down for the alpha correction,
// to the nearest with halves to even for the X and C corrections. The only
// profile segment that reaches the pass ends at point `reach`: the pass
// moves exactly when the tail includes that point.
TEST_F(ToolShiftTerms, TailLengthRounding) {
  struct Case {
    const char* entry;
    int rowsFromFour;  // W - 4
    int reach;
    bool moves;
  };
  const Case cases[] = {
      {"correctToolShiftX", 14, 4, true},       // 3.5 -> 4
      {"correctToolShiftX", 10, 3, false},      // 2.5 -> 2
      {"correctToolShiftX", 18, 5, false},      // 4.5 -> 4
      {"correctToolShiftC", 14, 4, true},       // 3.5 -> 4
      {"correctToolShiftC", 10, 3, false},      // 2.5 -> 2
      {"correctToolShiftC", 18, 5, false},      // 4.5 -> 4
      {"correctToolShiftAlpha", 11, 3, false},  // 2.75 -> 2
      {"correctToolShiftAlpha", 14, 4, false},  // 3.5 -> 3
      {"correctToolShiftAlpha", 12, 3, true},   // 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " " + std::to_string(c.rowsFromFour));
    const bool isC = std::string(c.entry) == "correctToolShiftC";
    const bool isAlpha = std::string(c.entry) == "correctToolShiftAlpha";
    // The pass on the profile frame's y axis at radius 10; for alpha it is
    // turned back by alpha_t, so that its inclined frame is the profile's.
    const double rotDeg = isAlpha ? -alphaT() * 180 / kPi : 0;
    preparePass(rotDeg, {0, 10}, isC ? std::vector<Point>{{0, 0}, {0, 0.5}} : std::vector<Point>{{0, 0}});
    const double tx = isAlpha ? 10 * std::sin(alphaT()) : 0;
    sheet(kHobResult).put("AN4:AO2000", Value());
    if (isC) {
      // A ray at 0.1 rad whose radius passes 10 only between points reach - 1
      // and reach.
      putProfile(4 + c.rowsFromFour, [&](int k) {
        const double r = k < c.reach ? 9 + 0.05 * k : 11 + 0.05 * k;
        return Point{r * std::sin(0.1), r * std::cos(0.1)};
      });
    } else {
      // Flat at y = 11; x passes the pass's x only between points reach - 1
      // and reach.
      putProfile(4 + c.rowsFromFour, [&](int k) {
        const double x = k < c.reach ? tx + 5 - 0.1 * k : tx - 5 - 0.1 * k;
        return Point{x, 11};
      });
    }
    correct(c.entry);
    EXPECT_EQ(state().passTable.at(0, 2) != 10, c.moves);
  }
}

}  // namespace
}  // namespace vel::singlecutter
