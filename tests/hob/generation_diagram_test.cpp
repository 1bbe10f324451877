#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "hob/hob_profile.h"
#include "hob/tooth_envelope.h"
#include "tests/hob/worked_hob.h"
#include "tests/support/entry_call.h"

namespace vel::hob {
namespace {

using testing::rowX;
using testing::rowY;
using testing::workedHob;
using vel::testing::Instance;

TEST(GenerationDiagram, WorkedHobPositions) {
  HobProfile h = workedHob();
  const gear::PointList g = h.GenerationDiagramPoints(5, 20, 0, 0, 1, 10);
  // 55 positions (N = 27) of 40 points, a gap row between two positions.
  ASSERT_EQ(g.base(), 0);
  ASSERT_EQ(g.rows(), 2254);
  for (int p = 0; p < 54; ++p) EXPECT_TRUE(g.isGap(p * 41 + 40)) << p;
  EXPECT_FALSE(g.isGap(2253));

  // Position 0 (the 28th) is the transverse outline on the reference circle.
  HobProfile outlineHob = workedHob();
  const gear::PointList t = outlineHob.TransverseProfilePoints(5, 0, 0);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(rowX(g, 27 * 41 + i), rowX(t, i));
    EXPECT_EQ(rowY(g, 27 * 41 + i), 20 + rowY(t, i));
  }
  // Each position rolls the rack by ds = 2*pi/200*r along the pitch line and
  // turns it back by ds/r: the outline keeps its distance from the centre.
  const double dTheta = 2 * kPi / 200;
  const int k = 5, first = (27 + k) * 41;
  const double X = k * dTheta * 20 + rowX(t, 0), Y = 20 + rowY(t, 0);
  EXPECT_NEAR(rowX(g, first), X * std::cos(k * dTheta) - Y * std::sin(k * dTheta), 1e-12);
  EXPECT_NEAR(rowY(g, first), X * std::sin(k * dTheta) + Y * std::cos(k * dTheta), 1e-12);
}

TEST(GeneratedTooth, WorkedHobEnvelope) {
  HobProfile h = workedHob();
  const gear::PointList e = h.GeneratedToothPoints(5, 20, 0, 0, 1, 10);
  ASSERT_EQ(e.base(), 1);
  ASSERT_EQ(e.rows(), 553);  // points 0..275, a gap, their mirror images
  const int K = 275;
  const double q = 0.02;
  // From the centre of the tooth right of the space on the outer circle...
  EXPECT_NEAR(rowX(e, 1), 22 * std::sin(kPi / 20), 1e-12);
  EXPECT_NEAR(rowY(e, 1), 22 * std::cos(kPi / 20), 1e-12);
  EXPECT_NEAR(rowX(e, 1), 3.4416, 5e-5);
  EXPECT_NEAR(rowY(e, 1), 21.7291, 5e-5);
  // ...down to the root circle next to the space's centre line.
  EXPECT_NEAR(rowX(e, K + 1), 0.0076, 5e-5);
  EXPECT_NEAR(rowY(e, K + 1), 17.5, 5e-5);
  EXPECT_GE(rowX(e, K + 1), 0);
  EXPECT_LT(rowX(e, K + 1), q);
  EXPECT_TRUE(e.isGap(K + 2));
  // The mirrored flank keeps the order of the scanned one.
  for (int j = 0; j <= K; ++j) {
    EXPECT_EQ(rowX(e, K + 3 + j), -rowX(e, 1 + j));
    EXPECT_EQ(rowY(e, K + 3 + j), rowY(e, 1 + j));
  }
  // Steep parts are scanned by rows, so the points stay close everywhere.
  double widest = 0;
  for (int i = 1; i <= K; ++i)
    widest = std::max(widest, std::hypot(rowX(e, i + 1) - rowX(e, i), rowY(e, i + 1) - rowY(e, i)));
  EXPECT_LT(widest, 0.033);
}

double involute(double a) { return std::tan(a) - a; }

TEST(GeneratedTooth, FlankLiesOnTheInvoluteOfTheFinishedTooth) {
  struct Case {
    double z, betaDeg, x, gashes;
    double tolerance;  // mm, normal to the flank: the feed marks of the gashes
  };
  const Case cases[] = {{20, 0, 0, 10, 0.002}, {20, 0, 0, 40, 0.0002}, {31, 15, 0.3, 10, 0.002}, {12, 0, 0.5, 10, 0.004}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z + c.betaDeg + c.x + c.gashes);
    HobProfile h = workedHob();
    const gear::PointList e = h.GeneratedToothPoints(5, c.z, c.betaDeg, c.x, 1, c.gashes);
    // The finished tooth: transverse pressure angle, base radius and the
    // space width that the profile shift leaves on the reference circle.
    const double an = 20 * kPi / 180, beta = c.betaDeg * kPi / 180;
    const double at = std::atan(std::tan(an) / std::cos(beta));
    const double r = c.z * 2 / std::cos(beta) / 2, rb = r * std::cos(at);
    const double space = (kPi * 2 / 2 - 2 * c.x * 2 * std::tan(an)) / std::cos(beta);
    // Away from the root fillet and the tip of the gear.
    const double from = h.FormDiameter(c.z, c.betaDeg, c.x) / 2 + 0.4;
    const double to = h.RootDiameter(c.z, c.betaDeg, c.x) / 2 + h.WholeDepth - 0.4;
    int checked = 0;
    for (int i = 1; 2 * i < e.rows(); ++i) {
      const double X = rowX(e, i), Y = rowY(e, i), R = std::hypot(X, Y);
      if (R < from || R > to) continue;
      const double aR = std::acos(rb / R);
      const double halfSpace = space / (2 * r) + involute(aR) - involute(at);
      // Positive: material left on the flank.
      const double deviation = (halfSpace - std::atan2(X, Y)) * R * std::cos(aR);
      EXPECT_GT(deviation, -1e-9) << i;
      EXPECT_LT(deviation, c.tolerance) << i;
      ++checked;
    }
    EXPECT_GT(checked, 50);
  }
}

TEST(GeneratedTooth, LargeGearStaysQuick) {
  // 200 teeth and 20 gashes: 291 positions of 40 points.
  HobProfile h = workedHob();
  const gear::PointList g = h.GenerationDiagramPoints(5, 200, 0, 0, 1, 20);
  EXPECT_EQ(g.rows(), 11930);
  const gear::PointList e = h.GeneratedToothPoints(5, 200, 0, 0, 1, 20);
  const int K = (e.rows() - 3) / 2;
  EXPECT_LT(rowX(e, K + 1), 0.02);
  EXPECT_NEAR(rowY(e, K + 1), 197.5, 1e-3);
}

TEST(GeneratedTooth, ScanStepFollowsTheModule) {
  struct Case {
    double module, step;
  };
  const Case cases[] = {{2, 0.02}, {2.55, 0.025}, {0.15, 0.001}, {0.1, 0.001}, {0.05, 0.0005}, {0.005, 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(envelopeScanStep(c.module), c.step) << c.module;
}

TEST(GeneratedTooth, ZeroDivisorsAndAStillScanFail) {
  struct Case {
    const char* name;
    double z, starts, gashes, scale;
  };
  const Case cases[] = {
      {"no teeth", 0, 1, 10, 1}, {"no starts", 20, 0, 10, 1}, {"no gashes", 20, 1, 0, 1},
      {"module 0.005: scan step 0", 20, 1, 10, 0.0025},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HobProfile h = workedHob();
    for (double* v : {&h.Module, &h.Addendum, &h.Thickness, &h.WholeDepth, &h.TipRadius}) *v *= c.scale;
    EXPECT_THROW(h.GeneratedToothPoints(5, c.z, 0, 0, c.starts, c.gashes), Failure);
  }
  Instance hob("HobProfile");
  for (auto [p, v] : {std::pair{"Module", 2.0}, {"PressureAngle", 20.0}, {"Addendum", 2.5}, {"Thickness", kPi},
                      {"WholeDepth", 4.5}, {"TipRadius", 0.75}})
    hob.let(p, Value::number(v));
  hob.let("Chamfer", Value::text("なし"));
  hob.let("Protuberance", Value::text("なし"));
  EXPECT_EQ(hob.get("GeneratedToothPoints", {5.0, 20.0, 0.0, 0.0, 1.0, 0.0}), Value::error());
  const Value tooth = hob.get("GeneratedToothPoints", {5.0, 20.0, 0.0, 0.0, 1.0, 10.0});
  ASSERT_TRUE(tooth.isArray());
  EXPECT_EQ(tooth.rawArray()->lower1(), 1);
  EXPECT_EQ(tooth.rawArray()->rows(), 553);
}

TEST(GeneratedTooth, MorePositionsThanASixteenBitCounterWalksOverflow) {
  // A rack travel of ds = 2*pi/10/750 per position gives N of about 19665:
  // the diagram's N still fits 16 bits, the scan's position counter, which
  // runs to 2N, does not. Step 70 leaves the tip arcs without points (14
  // per outline), so the diagram itself stays within its row limit.
  const double starts = 1.0 / 750;
  const double ds = (2 * kPi / 20 * starts / 10) * 20;
  const double N = std::floor((std::sqrt(22.0 * 22 - 17.5 * 17.5) + kPi) / ds) + 1;
  ASSERT_GT(N, 16384);
  ASSERT_LT(N, 32767);
  HobProfile h = workedHob();
  try {
    h.GeneratedToothPoints(70, 20, 0, 0, starts, 10);
    ADD_FAILURE() << "2N + 1 = " << 2 * N + 1 << " positions were scanned";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), ErrorNumber::Overflow);
  }
}

TEST(GenerationDiagram, LongerThanASheetColumnFails) {
  // Step 0.0025 gives outlines of 56012 points: 55 positions make about
  // 3.1 million rows, which no result sheet could hold.
  HobProfile h = workedHob();
  for (auto member : {&HobProfile::GenerationDiagramPoints, &HobProfile::GeneratedToothPoints}) {
    try {
      (h.*member)(0.0025, 20, 0, 0, 1, 10);
      ADD_FAILURE() << "a diagram beyond the row limit was made";
    } catch (const Failure& f) {
      EXPECT_EQ(f.number(), ErrorNumber::Overflow);
    }
  }
  // The largest practical diagram stays within it.
  EXPECT_LT(h.GenerationDiagramPoints(5, 200, 0, 0, 1, 20).rows(), kMaxGenerationDiagramRows);
}

// ---- the scan on small fixtures ---------------------------------------------

// One position per list of points; the scan searches the first four segments.
RackPositions fixture(std::initializer_list<std::initializer_list<std::pair<double, double>>> outlines) {
  RackPositions r;
  for (const auto& outline : outlines) {
    ++r.positions;
    r.pointsPerPosition = static_cast<int>(outline.size());
    for (auto [x, y] : outline) {
      r.x.push_back(x);
      r.y.push_back(y);
    }
  }
  return r;
}

TEST(ToothSpaceScan, SegmentWithoutExtentAcrossTheScanLineIsSkipped) {
  // The vertical line x = 0.75 meets the vertical first segment along its
  // length; the next segment gives the crossing.
  const RackPositions vertical =
      fixture({{{0.75, 4}, {0.75, 2}, {0, 2}, {-1, 2}, {-2, 4}, {-3, 4}}});
  const gear::PointList a = scanToothSpace(vertical, 1.0, 4.0, 5.0, 0.25);
  EXPECT_EQ(rowX(a, 2), 0.75);
  EXPECT_EQ(rowY(a, 2), 2.0);

  // Position 0 drops the first crossing from 4 to 3 (a change to horizontal
  // lines); the line y = 2.5 then runs along position 1's horizontal first
  // segment, and position 1's next segment gives the right-most crossing.
  const RackPositions horizontal = fixture({
      {{1, 5}, {0.5, 1}, {-1, 1.5}, {-5, 10}, {-6, 10}, {-7, 10}},
      {{0.9, 2.5}, {0.8, 2.5}, {0.8, -5}, {0.8, -6}, {0.8, -7}, {0, -7}},
  });
  const gear::PointList b = scanToothSpace(horizontal, 1.25, 4.0, 5.0, 0.5);
  EXPECT_EQ(rowX(b, 2), 0.75);
  EXPECT_EQ(rowY(b, 2), 3.0);
  EXPECT_EQ(rowX(b, 3), 0.8);
  EXPECT_EQ(rowY(b, 3), 2.5);
}

TEST(ToothSpaceScan, LineMeetingNothingEndsTheScan) {
  // Below the last segment a horizontal line finds no position: the point
  // far left ends the list.
  const RackPositions r = fixture({{{2, 3}, {1.5, 1}, {1.5, 1}, {-2, 9}, {-3, 9}, {-4, 9}}});
  const gear::PointList l = scanToothSpace(r, 2.0, 3.0, 5.0, 0.5);
  const int K = (l.rows() - 3) / 2;
  EXPECT_EQ(rowX(l, K + 1), -999.999);
  EXPECT_EQ(rowX(l, l.rows()), 999.999);
  EXPECT_THROW(scanToothSpace(r, 2.0, 3.0, 5.0, 0), Failure);
}

}  // namespace
}  // namespace vel::hob
