#include <gtest/gtest.h>

#include <cmath>

#include "hob/bisection.h"
#include "hob/hob_profile.h"
#include "tests/hob/worked_hob.h"
#include "tests/support/entry_call.h"

namespace vel::hob {
namespace {

using testing::chamferedHob;
using vel::testing::Instance;

TEST(ChamferSolvers, WorkedHob) {
  const HobProfile h = chamferedHob();
  EXPECT_NEAR(h.ChamferStartDiameter(20, 0, 0), 43.327770, 5e-7);
  EXPECT_NEAR(h.ChamferedThicknessAt(20, 0, 0, 44), 1.102477, 5e-7);
  struct Case {
    double target, height;
  };
  const Case cases[] = {{43.3278, 4.0000127}, {43, 3.863318}, {38, 1.383746}, {40, 2.5}, {50, 6.502661}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_NEAR(h.ChamferHeightForStartDiameter(20, 0, 0, c.target), c.height, 5e-7);
  }
}

TEST(ChamferSolvers, HeightForATargetGivesThatTargetBack) {
  const HobProfile h = chamferedHob();
  for (double target : {39.0, 42.0, 44.0, 48.0}) {
    SCOPED_TRACE(target);
    // The solver's own hob: the same rack, root at Dt - df above the tip.
    HobProfile trial = h;
    trial.ChamferHeight = h.ChamferHeightForStartDiameter(20, 0, 0, target);
    trial.WholeDepth = target - h.RootDiameter(20, 0, 0);
    EXPECT_NEAR(trial.ChamferStartDiameter(20, 0, 0), target, 1e-6);
  }
}

TEST(ChamferSolvers, HeightSolverChamfersWhateverTheOwnSwitchSays) {
  HobProfile h = chamferedHob();
  const double withChamfer = h.ChamferHeightForStartDiameter(20, 0, 0, 43);
  h.Chamfer = kSwitchOff;
  EXPECT_EQ(h.ChamferHeightForStartDiameter(20, 0, 0, 43), withChamfer);
}

TEST(ChamferSolvers, FlanksThatDoNotCrossInsideTheGearGiveTheSentinel) {
  struct Case {
    double angle, height;
  };
  // The chamfer flank still lies right of the main flank at the outside
  // diameter: a steep flank started high, and a shallow one started low.
  const Case cases[] = {{40, 4.4}, {10, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    HobProfile h = chamferedHob();
    h.ChamferAngle = c.angle;
    h.ChamferHeight = c.height;
    EXPECT_EQ(h.ChamferStartDiameter(20, 0, 0), kNoChamferStart);
  }
}

TEST(ChamferSolvers, UnreachableTargetsFailInsteadOfSearchingForever) {
  struct Case {
    double angle, target;
  };
  // 70 mm lies far beyond any chamfer start of the 40-degree flank; a chamfer
  // flank at the pressure angle never reaches 44 mm.
  const Case cases[] = {{40, 70}, {20, 44}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    HobProfile h = chamferedHob();
    h.ChamferAngle = c.angle;
    EXPECT_THROW(h.ChamferHeightForStartDiameter(20, 0, 0, c.target), Failure);
  }
  // A hob scaled up ten million times: the gap between the flanks cannot get
  // within 1e-10 mm in double precision.
  HobProfile huge = chamferedHob();
  for (double* v : {&huge.Module, &huge.Addendum, &huge.Thickness, &huge.WholeDepth, &huge.TipRadius,
                    &huge.ChamferHeight})
    *v *= 1e7;
  EXPECT_THROW(huge.ChamferStartDiameter(20, 0, 0), Failure);

  // Through the entry the failure is a NaN.
  Instance hob("HobProfile");
  for (auto [p, v] : {std::pair{"Module", 2.0}, {"PressureAngle", 20.0}, {"Addendum", 2.5}, {"Thickness", kPi},
                      {"WholeDepth", 4.5}, {"TipRadius", 0.75}, {"ChamferHeight", 4.0}, {"ChamferAngle", 40.0}})
    hob.let(p, Value::number(v));
  EXPECT_NEAR(hob.get("ChamferHeightForStartDiameter", {20.0, 0.0, 0.0, 43.0}).rawDouble(), 3.863318, 5e-7);
  EXPECT_TRUE(std::isnan(hob.get("ChamferHeightForStartDiameter", {20.0, 0.0, 0.0, 70.0}).rawDouble()));
}

TEST(ChamferSolvers, BelowEveryBaseCircleFails) {
  const HobProfile h = chamferedHob();
  EXPECT_THROW(h.ChamferHeightForStartDiameter(20, 0, 0, 36), Failure);
  EXPECT_THROW(h.ChamferedThicknessAt(20, 0, 0, 20), Failure);
  HobProfile noAngle = chamferedHob();
  noAngle.ChamferAngle = 0;
  EXPECT_THROW(noAngle.ChamferStartDiameter(20, 0, 0), Failure);
}

TEST(Halving, MakesOneStepAndStopsAtTheCapOrWhenTheIntervalCollapses) {
  int calls = 0;
  auto zero = [&](double) {
    ++calls;
    return 0.0;
  };
  // An end that already meets the tolerance still gets one halving.
  EXPECT_EQ(halveUntil(1.0, 3.0, zero, 1e-6, 200, "test"), 2.0);
  EXPECT_EQ(calls, 1);

  calls = 0;
  auto never = [&](double) {
    ++calls;
    return 1.0;
  };
  // Closing in on 0 the interval could halve about a thousand times: the cap ends it.
  EXPECT_THROW(halveUntil(0.0, 1.0, never, 1e-6, 200, "test"), Failure);
  EXPECT_EQ(calls, 200);
  // Near 1 the midpoint soon equals an end and the search fails there.
  calls = 0;
  EXPECT_THROW(halveUntil(1.0, 2.0, never, 1e-6, 200, "test"), Failure);
  EXPECT_LT(calls, 60);

  // A root is found to the tolerance; a negative value moves the first end.
  const double root = halveUntil(0.0, 4.0, [](double v) { return v * v - 2; }, 1e-12, 200, "test");
  EXPECT_NEAR(root, std::sqrt(2.0), 1e-12);
}

}  // namespace
}  // namespace vel::hob
