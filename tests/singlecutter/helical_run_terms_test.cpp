// The helical and tool-inclination terms of a whole single-cutter run and of
// the tip-chamfer pass, on the helical, shifted job: what reaches the tool
// outlines, the row-5 angles and the chart arrays, and the chamfer pass's
// rotation worked out here step by step from the transverse geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "singlecutter/tip_chamfer.h"
#include "tests/singlecutter/helical_job.h"

namespace vel::singlecutter {
namespace {

using testing::HelicalJob;

constexpr const char* kCoords = model::sheet::kMachiningCoordinates.name;
constexpr int kM = 76;  // outline points with 30 arc steps
constexpr double kTol = 1e-9;

class HelicalRunTerms : public testing::HelicalWorkbook {
 protected:
  void run(int col, int resCol, int coordCol) {
    call("runSingleCutterCalculation",
         {Value::integer(static_cast<int16_t>(col)), Value::integer(static_cast<int16_t>(resCol)),
          Value::integer(static_cast<int16_t>(coordCol)), Value::integer(90)});
  }
  double coord(int row, int col) { return toDouble(sheet(kCoords).cell(row, col)); }
};

TEST_F(HelicalRunTerms, FinishingRunCarriesTheInclinationAndTheHelix) {
  run(3, 2, 2);
  ASSERT_TRUE(boxes().empty());
  const auto& s = state();
  const ToolShape& tool = *s.cutterTool;
  // The tool leans by 20 - 18 - 3 = -1 degree on a helix of 20 degrees.
  EXPECT_EQ(s.cutterPlacedOutline.array(), tool.PlacedOutlinePoints(30, 0, -1, 20).array());
  EXPECT_EQ(s.cutterTurnedOutline.array(), tool.TurnedOutlinePoints(30, 90, 20).array());
  EXPECT_EQ(s.cutterOutline.array(), tool.OutlinePoints(30).array());

  // B5: the helix of the path in the tool's plane, asin(cos(-1°)·sin 20°),
  // in degrees.
  const double inc = HelicalJob::rad(job.inclinationDeg());
  EXPECT_NEAR(coord(5, 2), std::asin(std::cos(inc) * std::sin(job.beta())) * 180 / kPi, 1e-12);

  // The rotated chart: every pass's outline turned by the pass's rotation.
  const int n = s.passTable.upper1();
  ASSERT_GT(n, 3);
  for (int k : {0, 3, n}) {
    for (int j : {1, 40, kM}) {
      SCOPED_TRACE(std::to_string(k) + "," + std::to_string(j));
      const auto& p = s.cutterPlacedOutline;
      const double u = toDouble(p.x(p.base() + j - 1)) + s.passTable.at(k, 1);
      const double v = toDouble(p.y(p.base() + j - 1)) + s.passTable.at(k, 2);
      const double phi = s.passTable.at(k, 0) * kPi / 180;
      const int row = k * (kM + 2) + j;
      EXPECT_NEAR(toDouble(s.rotatedToolOutline.at(row, 1)), u * std::cos(phi) - v * std::sin(phi), kTol);
      EXPECT_NEAR(toDouble(s.rotatedToolOutline.at(row, 2)), u * std::sin(phi) + v * std::cos(phi), kTol);
    }
  }
}

TEST_F(HelicalRunTerms, RoughRunDrawsTheUninclinedToolOnTheHelix) {
  for (int r = 0; r < 3; ++r) {
    putSetup(13 + r, 7, 1.5 - 0.5 * r);
    putSetup(13 + r, 8, 0.2 * r);
  }
  run(7, 2, 27);
  ASSERT_TRUE(boxes().empty());
  const auto& s = state();
  EXPECT_EQ(s.cutterPlacedOutline.array(), s.cutterTool->PlacedOutlinePoints(30, 0, 0, 20).array());
  EXPECT_EQ(s.cutterTurnedOutline.array(), s.cutterTool->TurnedOutlinePoints(30, 90, 20).array());
  // AA5: the gear's own helix angle, in degrees.
  EXPECT_EQ(coord(5, 27), 20);
}

// The chamfer pass of set-up 1 (Dc 40, 30 degrees, L28 1) on the helical
// gear that still carries its stock.
TEST_F(HelicalRunTerms, ChamferPassRotationOnTheHelicalGear) {
  const double Dc = 40, ac = 30, L28 = 1;
  putSetup(25, 3, Value::text(testing::kOn));
  putSetup(26, 3, Dc);
  putSetup(27, 3, ac);
  putSetup(28, 3, L28);
  call("runChamferPathCalculation",
       {Value::integer(3), Value::integer(2), Value::integer(2), Value::integer(90)});
  ASSERT_TRUE(boxes().empty());
  const auto& c = tipChamferState();
  ASSERT_NE(c.chamferGear, nullptr);
  ASSERT_NE(c.chamferHob, nullptr);
  const ToolShape& tool = *chamferTool();

  // Taken from the objects: the shift of the stocked tooth, the chamfer
  // height solved for Dc and the tool's widths.
  const double xn = c.chamferGear->NormalProfileShift();
  EXPECT_GT(xn, job.xn);  // the stock makes the space narrower
  const double hc = c.chamferHob->ChamferHeight;
  const double T = tool.HalfWidthAt(L28);
  const double w = tool.TipWidth() == 0 ? tool.FullRadiusTipWidth() : tool.TipWidth();

  const double beta = job.beta(), an = job.alphaN(), d = job.d(), ra = job.blank / 2;
  const double df = d - 2 * job.datumAddendum() + 2 * job.mn * xn;
  EXPECT_NEAR(c.chamferRootDiameter, df, kTol);

  // G2, the gear at the chamfer angle: transverse angle and base circle.
  const double at2 = std::atan(std::tan(HelicalJob::rad(ac)) / std::cos(beta));
  const double db2 = d * std::cos(at2);
  // G3, the chamfer-angle gear on the tool's flank angle: the same base
  // helix, so sin(beta3)·cos(18°) = sin(beta_b2).
  const double bb2 = std::atan(std::tan(beta) * std::cos(at2));
  const double beta3 = std::asin(std::sin(bb2) / std::cos(HelicalJob::rad(job.flankDeg)));
  const double at3 = std::atan(std::tan(HelicalJob::rad(job.flankDeg)) / std::cos(beta3));

  // The chamfer start point on Dc.
  const double lambda = std::acos(db2 / Dc) - at2;
  const double px = Dc / 2 * std::sin(lambda), py = Dc / 2 * std::cos(lambda);
  // The arc from the tooth centre to the hob tooth's reference, transverse.
  const double s0 = job.s - 2 * job.ha * std::tan(an);
  const double e =
      (hc * std::tan(an) + (py - df / 2 - hc) * std::tan(HelicalJob::rad(ac)) + s0 / 2) / std::cos(beta);
  const double phi = (px + e) * 360 / (kPi * d);
  EXPECT_NEAR(c.chamferRotation, phi, kTol);

  // The chamfer line from P0 to the tip circle, its smaller crossing.
  const double k = -1 / std::tan(at2);
  const double b0 = py - k * px;
  const double qa = 1 + k * k, qb = 2 * k * b0, qc = b0 * b0 - ra * ra;
  const double x1 = (-qb - std::sqrt(qb * qb - 4 * qa * qc)) / (2 * qa);
  const double y1 = std::sqrt(ra * ra - x1 * x1);
  // Turned back by psi into the tool's flank-angle system.
  const double psi = at2 - at3;
  const double t = psi * 180 / kPi + phi;
  const double xr = x1 * std::cos(-psi) - y1 * std::sin(-psi);
  const double yr = x1 * std::sin(-psi) + y1 * std::cos(-psi);
  const double cb = std::cos(beta3);
  const double xc = xr + T / cb, yc = yr - L28;

  const auto& centre = c.chamferCentreTable;
  EXPECT_NEAR(centre.at(0, 0), t, kTol);
  EXPECT_NEAR(centre.at(0, 1), xc - (w / 2) / cb, kTol);
  EXPECT_NEAR(centre.at(0, 2), yc, kTol);

  // H8:M8 at orient 90 and H5.
  const double o = HelicalJob::rad(90);
  const double A = t - 90, B = xc * std::cos(o) - yc * std::sin(o), C = xc * std::sin(o) + yc * std::cos(o);
  EXPECT_NEAR(coord(8, 8), A, kTol);
  EXPECT_NEAR(coord(8, 9), B, kTol);
  EXPECT_NEAR(coord(8, 10), C, kTol);
  EXPECT_NEAR(coord(8, 11), -180 - A, kTol);
  EXPECT_NEAR(coord(8, 12), B, kTol);
  EXPECT_NEAR(coord(8, 13), -C, kTol);
  EXPECT_NEAR(coord(5, 8), beta3 * 180 / kPi, 1e-12);
  // The chart draws the uninclined tool on that helix.
  EXPECT_NEAR(c.chamferHelixAngle, beta3 * 180 / kPi, 1e-12);
  EXPECT_EQ(c.chamferPlacedOutline.array(), tool.PlacedOutlinePoints(30, 0, 0, c.chamferHelixAngle).array());
  EXPECT_EQ(c.chamferTurnedOutline.array(), tool.TurnedOutlinePoints(30, 90, c.chamferHelixAngle).array());
}

}  // namespace
}  // namespace vel::singlecutter
