// Tip and protuberance measures of a hob's basic rack tooth, directly and
// through their worksheet-function entries.
#include "gear/hob_rack_tip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gear/gear_formulas.h"
#include "host/runtime/arith.h"
#include "tests/support/entry_call.h"

namespace vel::gear {
namespace {

using vel::testing::callEntry;
using vel::testing::callEntryWithArgs;

using vel::testing::isValueError;
double rad(double deg) { return kPi * deg / 180; }

using vel::testing::number;

TEST(MaxTipRadius, NotApplicableHeightPassesThrough) {
  // Nothing is computed: not even a tip of zero width fails.
  for (const char* prot : {"あり", "なし", "other"}) {
    const Value v = callEntry("computeMaxTipRadius", {prot, "N/A", 0.0, 90.0, 0.0});
    EXPECT_EQ(v, Value::text("N/A")) << prot;
  }
}

TEST(MaxTipRadius, ArcsFillTheTipWidth) {
  const double s = 3.2;
  // Both corner arcs, each touching the tip line and a flank at 20°, meet in
  // the middle of a tip of width s: r = (s/2)/tan 35°.
  const double plain = number(computeMaxTipRadius("なし", Value::number(0), s, 20, 0));
  EXPECT_NEAR(plain, 0.5 * s / std::tan(rad(35)), 1e-14);
  // A protuberance widens the tip by 2 pr/cos a.
  const double pr = 0.1;
  const double withProt = number(computeMaxTipRadius("あり", Value::number(0), s, 20, pr));
  EXPECT_NEAR(withProt - plain, (pr / std::cos(rad(20))) / std::tan(rad(35)), 1e-14);
  // The width s is taken h below the tip line: the tip is 2 h tan a narrower.
  const double h = 0.4;
  EXPECT_NEAR(number(computeMaxTipRadius("なし", Value::number(h), s, 20, 0)),
              0.5 * (s - 2 * h * std::tan(rad(20))) / std::tan(rad(35)), 1e-14);
  // A height typed as text reads as its number.
  EXPECT_EQ(callEntry("computeMaxTipRadius", {"なし", "0.4", s, 20.0, 0.0}),
            callEntry("computeMaxTipRadius", {"なし", 0.4, s, 20.0, 0.0}));
}

TEST(MaxTipRadius, OtherSwitchTextsAndBadHeights) {
  EXPECT_EQ(callEntry("computeMaxTipRadius", {"ナシ", 0.4, 3.2, 20.0, 0.0}), Value::number(0));
  EXPECT_TRUE(isValueError(callEntry("computeMaxTipRadius", {"なし", "n/a", 3.2, 20.0, 0.0})));
  EXPECT_TRUE(isValueError(callEntry("computeMaxTipRadius", {"あり", "", 3.2, 90.0, 0.0})));
}

TEST(TipRadiusHeight, DepthOfTheTangentPoint) {
  EXPECT_EQ(computeTipRadiusHeight(0, 0.75), 0.75);
  EXPECT_NEAR(computeTipRadiusHeight(90, 0.75), 0, 1e-15);
  EXPECT_EQ(computeTipRadiusHeight(20, 0), 0);
  // The worked hob: R 0.75 at 20° touches 0.49348 below the tip line.
  EXPECT_NEAR(computeTipRadiusHeight(20, 0.75), 0.49348, 1e-5);
}

TEST(Protuberance, AngleIsWrittenBackAndRestoredByASecondCall) {
  const double a = 20, q = 0.3, r = 0.75, t0 = 8;
  auto first = callEntryWithArgs("computeProtuberanceOffset", {a, q, r, t0});
  EXPECT_NEAR(first.result.rawDouble(), r * std::cos(rad(a - t0)) / std::sin(rad(t0)), 1e-13);
  ASSERT_EQ(first.args[3].type(), ValueType::Double);
  EXPECT_EQ(first.args[3].rawDouble(), a - t0);
  auto second = callEntryWithArgs("computeProtuberanceOffset", {a, q, r, first.args[3]});
  EXPECT_EQ(second.args[3].rawDouble(), t0);

  auto height = callEntryWithArgs("computeProtuberanceHeight", {a, q, r, t0});
  EXPECT_NEAR(height.result.rawDouble(), (q - q * std::sin(rad(a))) + first.result.rawDouble(), 1e-13);
  EXPECT_EQ(height.args[3].rawDouble(), a - t0);
}

TEST(Protuberance, ZeroAngleFailsButTheAngleIsStillChanged) {
  for (const char* entry : {"computeProtuberanceOffset", "computeProtuberanceHeight"}) {
    auto call = callEntryWithArgs(entry, {20.0, 0.3, 0.75, 0.0});
    EXPECT_TRUE(isValueError(call.result)) << entry;
    ASSERT_EQ(call.args[3].type(), ValueType::Double) << entry;
    EXPECT_EQ(call.args[3].rawDouble(), 20.0) << entry;
  }
  double t = 0;
  EXPECT_THROW(computeProtuberanceOffset(20, 0.3, 0.75, t), Failure);
  EXPECT_EQ(t, 20.0);
}

TEST(PointedTipHeight, FlanksOfARackSpaceMeet) {
  const double m = 2, a = 20, s = 0.5, th = kPi, a2 = 10;
  const double w = kPi * m * 0.5 - 0.5 * th;
  EXPECT_NEAR(number(computePointedTipHeight("なし", m, a, s, th, 0, a2)), w / std::tan(rad(a)) + s, 1e-13);
  // A protuberance flank that starts where the main flank starts.
  EXPECT_NEAR(number(computePointedTipHeight("あり", m, a, s, th, s, a2)), w / std::tan(rad(a2)) + s, 1e-13);
  EXPECT_NEAR(number(computePointedTipHeight("あり", m, a, s, th, 1.2, a2)),
              (w - (1.2 - s) * std::tan(rad(a))) / std::tan(rad(a2)) + 1.2, 1e-13);
  EXPECT_TRUE(callEntry("computePointedTipHeight", {"有り", m, a, s, th, 1.2, a2}).isEmpty());
}

TEST(FlankIntersection, MainFlankMeetsProtuberanceFlank) {
  const double m = 2, a = 20, r = 0.6, s = kPi, a2 = 12;
  const double y0 = (kPi * m * 0.5 - 0.5 * s) / std::tan(rad(a)) + r;
  // Both flanks cross the centre line at the same height.
  EXPECT_NEAR(computeFlankIntersection(m, a, r, s, y0, a2), y0, 1e-13);
  // Otherwise the result lies on both flank lines.
  const double p2 = 3;
  const double y = computeFlankIntersection(m, a, r, s, p2, a2);
  const double xMain = (y0 - y) * std::tan(rad(a));
  const double xProt = (p2 - y) * std::tan(rad(a2));
  EXPECT_NEAR(xMain, xProt, 1e-12);
}

TEST(RackTipBadInput, ZeroAndEqualAnglesFail) {
  struct Row {
    const char* entry;
    std::vector<Value> args;
  };
  const std::vector<Row> rows = {
      {"computePointedTipHeight", {"なし", 2.0, 0.0, 0.5, 3.0, 1.0, 10.0}},
      {"computePointedTipHeight", {"あり", 2.0, 20.0, 0.5, 3.0, 1.0, 0.0}},
      {"computeFlankIntersection", {2.0, 0.0, 0.6, 3.0, 3.0, 12.0}},
      {"computeFlankIntersection", {2.0, 20.0, 0.6, 3.0, 3.0, 0.0}},
      {"computeFlankIntersection", {2.0, 20.0, 0.6, 3.0, 3.0, 20.0}},
      {"computeMaxTipRadius", {"なし", 0.0, 3.0, 90.0, 0.0}},
      {"computeTipRadiusHeight", {"x", 0.75}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.entry);
    EXPECT_TRUE(isValueError(callEntry(r.entry, r.args)));
  }
}

}  // namespace
}  // namespace vel::gear
