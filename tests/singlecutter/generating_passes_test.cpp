// Generating steps, pass counts and pass tables of the worked job, checked
// against the step, count and pass formulas worked out here from the plain
// gear numbers (z 20, mn 2, 20 degrees, spur, one start, ten gashes).
#include "singlecutter/generating_passes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/singlecutter/cutter_workbook.h"
#include "tests/support/entry_call.h"

namespace vel::singlecutter {
namespace {

using testing::CutterWorkbook;
using testing::kOn;
using testing::kSetup;

constexpr double kTol = 1e-9;
double rad(double deg) { return deg * (kPi / 180); }

// The worked spur gear and the set-up's settings, worked out by hand.
struct Worked {
  double allowance = 0;
  double d = 40, db = 40 * std::cos(rad(20)), df = 35, ra = 22;
  double stepAngle = 360.0 / 20 * 1 / 10;
  double stepArc = 40 * (1.8 / 360) * kPi;
  double origin() const {
    const double w = kPi - 2 * 2.5 * std::tan(rad(20));
    return (0.5 * w * 360) / (kPi * d) - (allowance * 360) / (kPi * db);
  }
  // Tip-side and root-side steps along the line of action, before floor.
  double tipSteps() const {
    const double rb = db / 2;
    const double h = std::sqrt(ra * ra - rb * rb) - std::sqrt(20 * 20 - rb * rb) + std::cos(rad(20)) * kPi;
    return std::cos(rad(20)) * h / (kPi * db) * 360 / stepAngle;
  }
  double rootSteps() const {
    const double rb = db / 2;
    const double s = std::sqrt(ra * ra - rb * rb);  // the root circle lies inside the base circle
    const double h = s - std::sqrt(20 * 20 - rb * rb) + std::cos(rad(20)) * kPi;
    return std::cos(rad(20)) * (s - h) / (kPi * db) * 360 / stepAngle;
  }
  // Half the full-radius tip width of the tool (r 0.5, 20 degrees): where
  // the placed outline puts the middle of the tip line at inclination 0.
  double refX = 0.5 * std::tan(rad(35));
};

struct Pass {
  double angle, travel, radial;
};
// Pass k of `tipCount` tip passes with tool shift c and tip correction t.
Pass workedPass(const Worked& w, double tipCount, int k, double c = 0, double t = 0) {
  const double v = -std::tan(rad(20)) * c;
  return {(w.stepAngle * tipCount - k * w.stepAngle) + w.origin(),
          (w.stepArc * tipCount - k * w.stepArc) + v - t, w.df / 2 + c};
}

class GeneratingPasses : public CutterWorkbook {
 protected:
  void expectPass(int k, const Pass& p) {
    SCOPED_TRACE(k);
    const auto& t = state().passTable;
    EXPECT_NEAR(t.at(k, 0), p.angle, kTol);
    EXPECT_NEAR(t.at(k, 1), p.travel, kTol);
    EXPECT_NEAR(t.at(k, 2), p.radial, kTol);
  }
  // Flank 1 of pass k turned by f, from the pass and the reference offset.
  void expectFlank1(int k, const Pass& p, double f, double refX, double refY = 0) {
    SCOPED_TRACE(k);
    const auto& m = state().machiningCoordinates;
    const double y = p.travel + refX, z = p.radial + refY;
    EXPECT_NEAR(m.at(k, 0), p.angle - f * 180 / kPi, kTol);
    EXPECT_NEAR(m.at(k, 1), y * std::cos(f) - z * std::sin(f), kTol);
    EXPECT_NEAR(m.at(k, 2), y * std::sin(f) + z * std::cos(f), kTol);
  }
  void setManualCounts(int col, double tip, double root) {
    putSetup(19, col, Value::text(kOn));
    putSetup(20, col, tip);
    putSetup(21, col, root);
  }
};

TEST_F(GeneratingPasses, WorkedFinishingSetup) {
  putSetup(13, 3, 0.05);
  computeFinishing(3, 90);
  Worked w;
  w.allowance = 0.05;
  auto& s = state();
  EXPECT_NEAR(s.rootDiameter, w.df, kTol);
  EXPECT_NEAR(s.stepAngle, w.stepAngle, 1e-15);
  EXPECT_NEAR(s.stepArc, w.stepArc, 1e-15);
  EXPECT_NEAR(s.angleOrigin, w.origin(), kTol);
  EXPECT_EQ(s.toolInclination, 0);
  EXPECT_EQ(s.transverseInclination, 0);
  EXPECT_EQ(s.effectiveHelixAngle, 0);

  // 12.01 steps on the tip side (+1), 6.19 on the root side.
  EXPECT_EQ(s.computedTipCount, std::floor(w.tipSteps()) + 1);
  EXPECT_EQ(s.computedRootCount, std::floor(w.rootSteps()));
  EXPECT_EQ(s.computedTipCount, 13);
  EXPECT_EQ(s.computedRootCount, 6);
  EXPECT_EQ(s.tipPassCount, 13);
  EXPECT_EQ(s.rootPassCount, 6);

  EXPECT_NEAR(s.referenceOffset.X, w.refX, 1e-12);
  EXPECT_NEAR(s.referenceOffset.Y, 0, 1e-12);
  ASSERT_EQ(s.passTable.upper1(), 19);
  ASSERT_EQ(s.machiningCoordinates.upper1(), 19);
  ASSERT_EQ(s.machiningCoordinates.upper2(), 5);
  for (int k = 0; k <= 19; ++k) {
    const Pass p = workedPass(w, 13, k);
    expectPass(k, p);
    expectFlank1(k, p, rad(90), w.refX);
    const auto& m = s.machiningCoordinates;
    // Flank 2 at orient 90: angle -180 - A, X equal, R negated.
    EXPECT_EQ(m.at(k, 3), -180 - m.at(k, 0));
    EXPECT_EQ(m.at(k, 4), m.at(k, 1));
    EXPECT_EQ(m.at(k, 5), -m.at(k, 2));
  }
  // The centre pass has no travel and the centre rotation.
  EXPECT_NEAR(s.passTable.at(13, 0), w.origin(), kTol);
  EXPECT_NEAR(s.passTable.at(13, 1), 0, kTol);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(GeneratingPasses, SecondFlankFollowsTheOrientation) {
  for (int orient : {0, 45}) {
    SCOPED_TRACE(orient);
    computeFinishing(3, orient);
    const auto& m = state().machiningCoordinates;
    const Worked w;
    for (int k = 0; k <= 19; ++k) {
      expectFlank1(k, workedPass(w, 13, k), rad(orient), w.refX);
      if (orient == 0) {
        EXPECT_EQ(m.at(k, 3), -m.at(k, 0));
        EXPECT_EQ(m.at(k, 4), -m.at(k, 1));
        EXPECT_EQ(m.at(k, 5), m.at(k, 2));
      } else {
        EXPECT_EQ(m.at(k, 3), 0);
        EXPECT_EQ(m.at(k, 4), 0);
        EXPECT_EQ(m.at(k, 5), 0);
      }
    }
  }
}

TEST_F(GeneratingPasses, HandSetCountsReplaceTheComputedOnes) {
  setManualCounts(3, 3, 2);
  computeFinishing(3, 90);
  auto& s = state();
  EXPECT_EQ(s.computedTipCount, 13);
  EXPECT_EQ(s.computedRootCount, 6);
  ASSERT_EQ(s.passTable.upper1(), 5);
  const Worked w;
  for (int k = 0; k <= 5; ++k) expectPass(k, workedPass(w, 3, k));
  EXPECT_NEAR(s.passTable.at(3, 1), 0, kTol);
}

TEST_F(GeneratingPasses, ARootCircleNearThePitchCircleLeavesNoRootPass) {
  // xn 1.25 puts the root circle on the pitch circle: S - H is negative.
  putSetup(12, 3, 1.25);
  computeFinishing(3, 90);
  const Worked w;
  const double rb = w.db / 2;
  const double sMinusH = std::sqrt(400 - rb * rb) - std::sqrt(400 - rb * rb) - std::cos(rad(20)) * kPi;
  ASSERT_LT(std::floor(std::cos(rad(20)) * sMinusH / (kPi * w.db) * 360 / w.stepAngle), 0);
  EXPECT_NEAR(state().rootDiameter, 40, kTol);
  EXPECT_EQ(state().computedRootCount, 0);
  EXPECT_EQ(state().passTable.upper1(), state().computedTipCount);
}

TEST_F(GeneratingPasses, TipShiftFallsLinearlyOverItsPasses) {
  struct Case {
    double shiftPasses, manualTip;  // manualTip < 0: the computed counts
    std::vector<double> shares;     // shift of pass k as a share of the amount
    bool warned;
    int16_t passesAfter;
  };
  const Case cases[] = {
      {2, -1, {1, 0.5, 0, 0, 0}, false, 2},
      {5, 3, {1, 2.0 / 3, 1.0 / 3, 0, 0, 0}, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shiftPasses);
    session.user().clearRecords();
    if (c.manualTip >= 0) setManualCounts(3, c.manualTip, 2);
    putSetup(22, 3, Value::text(kOn));
    putSetup(23, 3, 0.06);
    putSetup(24, 3, c.shiftPasses);
    computeFinishing(3, 90);
    const double tipCount = c.manualTip >= 0 ? c.manualTip : 13;
    if (c.warned) {
      expectOnlyMessage("歯先加工時工具シフトの修正回数が歯先加工回数より多く設定されています。",
                        "修正回数を歯先加工回数にして計算を行います。");
    } else {
      EXPECT_TRUE(boxes().empty());
    }
    EXPECT_EQ(state().tipShiftPasses, c.passesAfter);
    EXPECT_EQ(toDouble(sheet(kSetup).cell(24, 3)), c.shiftPasses);  // the sheet keeps its value
    const Worked w;
    for (std::size_t k = 0; k < c.shares.size(); ++k)
      expectPass(static_cast<int>(k), workedPass(w, tipCount, static_cast<int>(k), c.shares[k] * 0.06));
  }
}

TEST_F(GeneratingPasses, NoShiftPassLeavesEveryPassUnshifted) {
  // 0 passes set, or more set than the hand-set 0 tip passes (warned, then
  // cut to 0): no pass gets a shift and the table is complete.
  struct Case {
    double shiftPasses, manualTip;
    bool warned;
  };
  for (const Case c : {Case{0, 2, false}, Case{3, 0, true}}) {
    SCOPED_TRACE(c.shiftPasses);
    session.user().clearRecords();
    setManualCounts(3, c.manualTip, 2);
    putSetup(22, 3, Value::text(kOn));
    putSetup(23, 3, 0.06);
    putSetup(24, 3, c.shiftPasses);
    computeFinishing(3, 90);
    EXPECT_EQ(boxes().size(), c.warned ? 1u : 0u);
    const int n = static_cast<int>(c.manualTip) + 2;
    ASSERT_EQ(state().passTable.upper1(), n);
    const Worked w;
    for (int k = 0; k <= n; ++k) expectPass(k, workedPass(w, c.manualTip, k));
  }
}

TEST_F(GeneratingPasses, NegativePassTotalFails) {
  // The reading refuses negative hand-set counts; the table refuses a
  // negative total on its own as well.
  readSetup(3);
  call("computeGeneratingSteps");
  state().tipPassCount = -3;
  state().rootPassCount = 1;
  EXPECT_THROW(computeFinishingPasses(90), Failure);
  EXPECT_TRUE(state().passTable.empty());
}

// The chart arrays of passes 0..n take n * (76 + 2) + 76 rows from row 7 of
// a sheet of 1048576 rows: n = 13442 ends on row 1048558, n = 13443 would end
// on row 1048636. Counts that cannot be drawn are refused before any pass is
// computed, whether set by hand or computed (10000 gashes: some 18000
// passes).
TEST_F(GeneratingPasses, PassCountsWhoseChartsCannotFitASheetAreRefused) {
  struct Case {
    double tip, root;  // tip < 0: the computed counts with 10000 gashes
    bool refused;
  };
  for (const Case c :
       {Case{13442, 0, false}, Case{13442, 1, true}, Case{20000, 20000, true}, Case{-1, 0, true}}) {
    SCOPED_TRACE(c.tip);
    session.user().clearRecords();
    if (c.tip >= 0) {
      setManualCounts(3, c.tip, c.root);
    } else {
      putSetup(19, 3, Value::text(testing::kOff));
      putSetup(16, 3, 10000.0);
    }
    computeFinishing(3, 90);
    if (c.refused) {
      expectOnlyMessage("パス数が多すぎるため、計算結果をシートに書き込めません。", "計算を中止します。");
      EXPECT_TRUE(state().passTable.empty());
    } else {
      EXPECT_TRUE(boxes().empty());
      EXPECT_EQ(state().passTable.upper1(), 13442);
    }
  }
}

TEST_F(GeneratingPasses, TipCorrectionInclinesTheToolAndMovesThePasses) {
  setManualCounts(3, 3, 2);
  putSetup(29, 3, Value::text(kOn));
  putSetup(30, 3, 5.0);
  putSetup(31, 3, 0.1);
  computeFinishing(3, 90);
  auto& s = state();
  EXPECT_EQ(s.toolInclination, -5);
  EXPECT_NEAR(s.transverseInclination, rad(-5), 1e-15);
  const double an = rad(20), th = rad(5);
  const double t =
      (std::tan(0.25 * kPi - (an - th) * 0.5) - std::tan(0.25 * kPi - an * 0.5)) * 0.5 + 0.1 / std::cos(an);
  const Worked w;
  for (int k = 0; k <= 5; ++k) expectPass(k, workedPass(w, 3, k, 0, t));
  const ToolOffset ro = s.cutterTool->ReferenceOffset(-5, 0);
  EXPECT_EQ(s.referenceOffset.X, ro.X);
  EXPECT_EQ(s.referenceOffset.Y, ro.Y);
  for (int k = 0; k <= 5; ++k) expectFlank1(k, workedPass(w, 3, k, 0, t), rad(90) - rad(-5), ro.X, ro.Y);
}

TEST_F(GeneratingPasses, HelicalInclinationMatchesTheWorksheetFunctions) {
  sheet(testing::kHobSheet).put("C8", 15.0);
  sheet(testing::kTools).put(6, 4, 18.0);
  computeFinishing(3, 90);
  using vel::testing::number;
  const double transverse = number(call("computeOffsetTransverseAngleDeg", {20.0, 15.0, 18.0}));
  const double helix = number(call("computeOffsetBaseHelixAngleDeg", {20.0, 15.0, 18.0}));
  EXPECT_NEAR(state().transverseInclination * 180 / kPi, transverse, 1e-12);
  EXPECT_NEAR(state().effectiveHelixAngle * 180 / kPi, helix, 1e-12);
  EXPECT_NEAR(transverse, std::atan(std::tan(rad(2)) / std::cos(rad(15))) * 180 / kPi, 1e-12);
  EXPECT_NEAR(helix, std::asin(std::cos(rad(2)) * std::sin(rad(15))) * 180 / kPi, 1e-12);
}

TEST_F(GeneratingPasses, OffsetAngleFunctions) {
  using vel::testing::isValueError;
  using vel::testing::number;
  EXPECT_NEAR(number(call("computeOffsetTransverseAngleDeg", {20.0, 0.0, 20.0})), 0, 1e-15);
  EXPECT_NEAR(number(call("computeOffsetBaseHelixAngleDeg", {20.0, 30.0, 20.0})), 30, 1e-12);
  // Empty counts as 0, a numeric text as its number; a helix angle of the
  // other hand gives the same (never negative) angle.
  EXPECT_NEAR(number(call("computeOffsetBaseHelixAngleDeg", {Value(), Value::text("-30"), Value()})), 30,
              1e-12);
  EXPECT_NEAR(number(call("computeOffsetTransverseAngleDeg", {25.0, 0.0, Value()})), 25, 1e-12);
  EXPECT_TRUE(isValueError(call("computeOffsetTransverseAngleDeg", {Value::text("abc"), 0.0, 20.0})));
  EXPECT_TRUE(isValueError(call("computeOffsetBaseHelixAngleDeg", {20.0, Value::text("abc"), 20.0})));
}

TEST_F(GeneratingPasses, RoughPassesFollowTheRootOffsets) {
  computeFinishing(3, 90);  // a finishing run first: the rough run keeps its step values
  const double finishingStep = state().stepAngle;
  const double xs[] = {0.5, 1.0, 1.5}, ys[] = {0.2, 0.1, 0};
  for (int i = 0; i < 3; ++i) {
    putSetup(13 + i, 7, xs[i]);
    putSetup(13 + i, 8, ys[i]);
  }
  readSetup(7);
  call("computeRootOffsetPasses", {Value::integer(90)});
  auto& s = state();
  EXPECT_EQ(s.stepAngle, finishingStep);
  EXPECT_EQ(s.toolInclination, 0);
  const Worked w;
  ASSERT_EQ(s.passTable.upper1(), 2);
  ASSERT_EQ(s.machiningCoordinates.upper2(), 2);
  for (int i = 0; i < 3; ++i) {
    const Pass p{0, ys[i] - w.refX, (w.df / 2 + xs[i]) - 0};
    expectPass(i, p);
    expectFlank1(i, p, rad(90), w.refX);
    EXPECT_NEAR(s.machiningCoordinates.at(i, 0), -90, 1e-12);
  }

  // One row: one pass at the angle -orient.
  for (int r = 14; r <= 15; ++r) {
    putSetup(r, 7, Value());
    putSetup(r, 8, Value());
  }
  readSetup(7);
  call("computeRootOffsetPasses", {Value::integer(0)});
  ASSERT_EQ(s.passTable.upper1(), 0);
  EXPECT_EQ(s.machiningCoordinates.at(0, 0), 0);
  EXPECT_NEAR(s.machiningCoordinates.at(0, 1), 0.2, 1e-12);
  EXPECT_NEAR(s.machiningCoordinates.at(0, 2), 18, 1e-12);
}

TEST_F(GeneratingPasses, ReversalSwapsPassRows) {
  setManualCounts(4, 3, 3);
  computeFinishing(4, 90);
  const DoubleTable passes = state().passTable, coords = state().machiningCoordinates;
  ASSERT_EQ(passes.upper1(), 6);
  call("reversePassOrder");
  for (int i = 0; i <= 6; ++i) {
    for (int j = 0; j <= 2; ++j) EXPECT_EQ(state().passTable.at(i, j), passes.at(6 - i, j));
    for (int j = 0; j <= 5; ++j) EXPECT_EQ(state().machiningCoordinates.at(i, j), coords.at(6 - i, j));
  }
  EXPECT_EQ(state().passTable.at(3, 1), passes.at(3, 1));

  // A rough table has no second flank: refused before anything moves.
  putSetup(13, 7, 0.5);
  readSetup(7);
  call("computeRootOffsetPasses", {Value::integer(90)});
  const DoubleTable rough = state().passTable;
  EXPECT_THROW(reversePassOrder(), Failure);
  EXPECT_EQ(state().passTable, rough);
}

}  // namespace
}  // namespace vel::singlecutter
