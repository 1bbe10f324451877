// The helical terms of the generating steps, pass counts and pass table on
// the helical, shifted job with the tip correction and the tool shift on:
// every expected value is worked out here, step by step, from the gear's
// textbook geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "singlecutter/generating_passes.h"
#include "tests/singlecutter/helical_job.h"

namespace vel::singlecutter {
namespace {

using testing::HelicalJob;

constexpr double kTol = 1e-9;

class PassTableTerms : public testing::HelicalWorkbook {};

TEST_F(PassTableTerms, HelicalShiftedJobWithTipCorrectionAndToolShift) {
  computeFinishing(3, 90);
  ASSERT_TRUE(boxes().empty());
  const HelicalJob& j = job;
  const auto& s = state();
  const double an = j.alphaN(), at = j.alphaT(), b = j.beta(), bb = j.betaB();
  const double d = j.d(), db = j.db(), df = j.df();

  EXPECT_NEAR(s.rootDiameter, df, kTol);
  EXPECT_NEAR(s.stepAngle, j.stepAngle(), 1e-12);
  EXPECT_NEAR(s.stepArc, j.stepArc(), 1e-12);

  // Centre-pass rotation: half the transverse tip width of the hob tooth as
  // an angle on the pitch circle, less the stock as an angle on the base
  // circle (the stock is normal to the flank: 1/cos(beta_b) in the base
  // plane).
  const double w = (j.s - 2 * j.ha * std::tan(an)) / std::cos(b);
  const double a1 = (0.5 * w * 360) / (kPi * d);
  const double a2 = ((j.stock / std::cos(bb)) * 360) / (kPi * db);
  EXPECT_NEAR(s.angleOrigin, a1 - a2, kTol);

  // Inclination 20 - 18 - 3 = -1 degree, seen in the transverse section and
  // as the helix of the path in the tool's plane.
  const double inc = HelicalJob::rad(j.inclinationDeg());
  EXPECT_NEAR(s.toolInclination, -1, 1e-12);
  const double transverse = std::atan(std::tan(inc) / std::cos(b));
  EXPECT_NEAR(s.transverseInclination, transverse, 1e-12);
  EXPECT_NEAR(s.effectiveHelixAngle, std::asin(std::cos(inc) * std::sin(b)), 1e-12);

  // Pass counts along the line of action; the root circle lies inside the
  // base circle, so the tool uses it from the base circle on.
  ASSERT_LT(df, db);
  const double ra = j.blank / 2, rb = db / 2, r = d / 2;
  const double S = std::sqrt(ra * ra - rb * rb);
  const double H =
      std::sqrt(ra * ra - rb * rb) - std::sqrt(r * r - rb * rb) + std::cos(at) * (kPi * j.mn * 0.5);
  const double tipSteps = ((std::cos(at) * H) / (kPi * db)) * 360 / j.stepAngle();
  const double rootSteps = ((std::cos(at) * (S - H)) / (kPi * db)) * 360 / j.stepAngle();
  EXPECT_NEAR(tipSteps, 10.986, 1e-3);
  EXPECT_NEAR(rootSteps, 5.966, 1e-3);
  EXPECT_EQ(s.computedTipCount, 11);
  EXPECT_EQ(s.computedRootCount, 5);
  EXPECT_EQ(s.tipPassCount, 11);
  EXPECT_EQ(s.rootPassCount, 5);

  // Tip correction: the tool's tip radius seen at the corrected angle,
  // plus the correction length along the flank, both transverse.
  const double th = HelicalJob::rad(j.tipCorrectionDeg);
  const double t =
      ((std::tan(0.25 * kPi - (an - th) * 0.5) - std::tan(0.25 * kPi - an * 0.5)) * j.toolTipRadius +
       j.tipCorrectionLength / std::cos(an)) /
      std::cos(b);

  const ToolOffset ro = s.cutterTool->ReferenceOffset(-1, j.betaDeg);
  EXPECT_EQ(s.referenceOffset.X, ro.X);
  EXPECT_EQ(s.referenceOffset.Y, ro.Y);
  const double f = HelicalJob::rad(90) - transverse;

  ASSERT_EQ(s.passTable.upper1(), 16);
  for (int k = 0; k <= 16; ++k) {
    SCOPED_TRACE(k);
    // The tool shift falls from 0.06 to none at pass 2 and moves the travel
    // back along the transverse flank.
    const double c = k <= j.shiftPasses ? (j.shiftPasses - k) * j.shiftAmount / j.shiftPasses : 0;
    const double v = -std::tan(at) * c;
    const double angle = (j.stepAngle() * 11 - k * j.stepAngle()) + (a1 - a2);
    const double travel = (j.stepArc() * 11 - k * j.stepArc()) + v - t;
    const double radial = 0.5 * df + c;
    EXPECT_NEAR(s.passTable.at(k, 0), angle, kTol);
    EXPECT_NEAR(s.passTable.at(k, 1), travel, kTol);
    EXPECT_NEAR(s.passTable.at(k, 2), radial, kTol);

    const double y = travel + ro.X, zz = radial + ro.Y;
    const auto& m = s.machiningCoordinates;
    EXPECT_NEAR(m.at(k, 0), angle - (180 * f) / kPi, kTol);
    EXPECT_NEAR(m.at(k, 1), y * std::cos(f) - zz * std::sin(f), kTol);
    EXPECT_NEAR(m.at(k, 2), y * std::sin(f) + zz * std::cos(f), kTol);
  }
}

}  // namespace
}  // namespace vel::singlecutter
