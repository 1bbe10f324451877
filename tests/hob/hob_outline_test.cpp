/*
 * Checks the outline that HobProfile turns into a point list and the messages with which it
 * refuses an unusable hob. The tests start from the hobs of tests/hob/worked_hob.h, change fields
 * and draw with ToothProfilePoints or TransverseProfilePoints. Drawing rewrites fields of
 * switched-off features in the object, so each drawing here gets a hob of its own. The tests of
 * the checks do not draw: they call normaliseSwitches and then profileRefusal, in that order,
 * because the checks expect normalised fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "hob/hob_profile.h"
#include "tests/hob/worked_hob.h"
#include "tests/support/entry_call.h"

namespace vel::hob {
namespace {

using testing::chamferedHob;
using testing::protuberanceHob;
using testing::rowX;
using testing::rowY;
using testing::workedHob;
using vel::testing::Instance;

TEST(HobOutline, WorkedHobRows) {
  HobProfile h = workedHob();
  const gear::PointList p = h.ToothProfilePoints(5);
  ASSERT_EQ(p.base(), 0);
  ASSERT_EQ(p.rows(), 40);
  struct Row {
    int row;
    double x, y;
  };
  // Row 1 lies on the root line, at whole depth 4.5 minus addendum 2.5, so y = 2. Its x is half
  // the thickness plus 2·tan 20°, 1.5708 + 0.7279 = 2.2987. Row 0 is the same point on the next
  // tooth, 2π − 2.2987 = 3.9845. Row 6 is the first arc point, at 25 degrees.
  const Row rows[] = {{0, 3.98445, 2},         {1, 2.29874, 2},         {2, 2.29874, 2},
                      {3, 0.84048, -2.00652},  {4, 0.84048, -2.00652},  {5, 0.84048, -2.00652},
                      {6, 0.81545, -2.06696},  {19, 0.13572, -2.5},     {20, -0.13572, -2.5},
                      {39, -3.98445, 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    // The table holds five decimals, so half a unit of the last one is the tightest fair
    // tolerance.
    EXPECT_NEAR(rowX(p, r.row), r.x, 5e-6);
    EXPECT_NEAR(rowY(p, r.row), r.y, 5e-6);
  }
  // The left half mirrors the right.
  for (int j = 0; j < 20; ++j) {
    // Pairs run outwards from the middle, 20 with 19 up to 39 with 0. Exact equality demands that
    // the left half repeats the right with the sign of x turned.
    EXPECT_EQ(rowX(p, 20 + j), -rowX(p, 19 - j));
    EXPECT_EQ(rowY(p, 20 + j), rowY(p, 19 - j));
  }
}

TEST(HobOutline, NormalisationStaysInTheObject) {
  HobProfile h = workedHob();
  h.ChamferHeight = 3;
  h.ChamferAngle = 30;
  h.ProtuberanceAmount = 0.2;
  h.ProtuberanceAngle = 5;
  h.ProtuberanceHeight = 2;
  h.ToothProfilePoints(5);
  // With the switches off, the entered values are replaced by neutral ones: the chamfer height
  // becomes the whole depth. The protuberance height becomes the height of the tip arc, 0.75·(1 −
  // sin 20°) = 0.49348.
  EXPECT_EQ(h.ChamferHeight, 4.5);
  EXPECT_EQ(h.ChamferAngle, 0);
  EXPECT_EQ(h.ProtuberanceAmount, 0);
  EXPECT_EQ(h.ProtuberanceAngle, 0);
  EXPECT_NEAR(h.ProtuberanceHeight, 0.49348, 5e-6);

  // The same through the class entries.
  Instance hob("HobProfile");
  for (auto [p, v] : {std::pair{"Module", 2.0}, {"PressureAngle", 20.0}, {"Addendum", 2.5}, {"Thickness", kPi},
                      {"WholeDepth", 4.5}, {"TipRadius", 0.75}, {"ChamferHeight", 3.0}, {"ChamferAngle", 30.0},
                      {"ProtuberanceHeight", 2.0}})
    hob.let(p, Value::number(v));
  hob.let("Chamfer", Value::text("なし"));
  hob.let("Protuberance", Value::text("なし"));
  const Value list = hob.get("ToothProfilePoints", {5.0});
  ASSERT_TRUE(list.isArray());
  EXPECT_EQ(list.rawArray()->lower1(), 0);
  EXPECT_EQ(list.rawArray()->rows(), 40);
  EXPECT_EQ(hob.get("ChamferHeight"), Value::number(4.5));
  EXPECT_EQ(hob.get("ChamferAngle"), Value::number(0));
  EXPECT_NEAR(hob.get("ProtuberanceHeight").rawDouble(), 0.49348, 5e-6);
}

TEST(HobOutline, TipArcPointCountFollowsTheStep) {
  struct Case {
    double step;
    int rows;
    double lastArcDeg;  // 0: no point between the flank and the tip line
  };
  // The arc runs from the pressure angle 20 to 90 degrees, 70 in total. 70/step is rounded up and
  // reduced by one: step 3 gives 24 − 1 = 23 points, the last at 20 + 23·3 = 89 degrees. Steps of
  // 70 and more leave none.
  const Case cases[] = {{5, 40, 85}, {3, 60, 89}, {70, 14, 0}, {100, 14, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    HobProfile h = workedHob();
    const gear::PointList p = h.ToothProfilePoints(c.step);
    ASSERT_EQ(p.rows(), c.rows);
    // Fourteen rows are fixed, seven per half; the rest are the arc points of both halves.
    const int n = (c.rows - 14) / 2;
    // Row n + 6 is the lowest point of the arc, so the centre lies one tip radius straight above
    // it.
    const double cx = rowX(p, n + 6), cy = rowY(p, n + 6) + h.TipRadius;
    EXPECT_NEAR(rowY(p, n + 6), -2.5, 1e-12);  // the arc ends on the tip line
    if (n > 0) {
      const double a = c.lastArcDeg * kPi / 180;
      EXPECT_NEAR(rowX(p, n + 5), cx + 0.75 * std::cos(a), 1e-12);
      EXPECT_NEAR(rowY(p, n + 5), cy - 0.75 * std::sin(a), 1e-12);
    }
  }
}

TEST(HobOutline, TipArcPointCountMustFitA16BitInteger) {
  // 70/step rounds up to 32768: n = 32767 still fits, the rows are 2n + 14.
  HobProfile fits = workedHob();
  // Dividing by a power of two is exact here, so rounding cannot push the count past the limit by
  // accident.
  const gear::PointList p = fits.ToothProfilePoints(70.0 / 32768);
  EXPECT_EQ(p.rows(), 2 * 32767 + 14);
  EXPECT_NEAR(rowY(p, 32767 + 6), -2.5, 1e-12);
  // One more point does not.
  HobProfile tooMany = workedHob();
  // Caught by hand because the error number matters: the failure has to be an overflow, not just
  // any Failure.
  try {
    tooMany.ToothProfilePoints(70.0 / 32769);
    ADD_FAILURE() << "n = 32768 was accepted";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), ErrorNumber::Overflow);
  }
}

TEST(HobOutline, SectionsCollapseWhenASwitchIsOff) {
  HobProfile plain = workedHob();
  const gear::PointList p = plain.ToothProfilePoints(5);
  // Rows 1 and 2 bound the chamfer flank, rows 3 to 5 the transition and the protuberance flank.
  // Switched-off sections keep their rows with zero length, so row numbers mean the same for every
  // hob.
  EXPECT_EQ(rowX(p, 1), rowX(p, 2));
  EXPECT_EQ(rowX(p, 3), rowX(p, 5));

  HobProfile both = protuberanceHob();
  both.Chamfer = kSwitchOn;
  both.ChamferHeight = 4.0;
  both.ChamferAngle = 40;
  both.ProtuberanceHeight = 1.2;
  const gear::PointList q = both.ToothProfilePoints(5);
  // Chamfer flank, main flank, transition and protuberance flank each have extent.
  for (int i = 1; i <= 4; ++i) EXPECT_GT(rowY(q, i) - rowY(q, i + 1), 0.05) << i;
  // Heights count up from the tip line at y = −2.5, so chamfer height 4.0 ends at 1.5 and
  // protuberance height 1.2 at −1.3.
  EXPECT_NEAR(rowY(q, 2), 4.0 - 2.5, 1e-12);
  EXPECT_NEAR(rowY(q, 3), 1.2 - 2.5, 1e-12);
  // The protuberance flank stands out of the main flank's line by the
  // amount, normal to the flank.
  const double a = 20 * kPi / 180;
  // Extends the main flank from row 3 down to the height of row 4. The horizontal distance to the
  // real point, times the cosine of the pressure angle, is the offset normal to the flank.
  const double mainFlankX = rowX(q, 3) - (rowY(q, 3) - rowY(q, 4)) * std::tan(a);
  EXPECT_NEAR((rowX(q, 4) - mainFlankX) * std::cos(a), 0.1, 1e-12);
}

TEST(HobOutline, TransverseOutlineWidensAndShifts) {
  HobProfile normalHob = workedHob();
  HobProfile transverseHob = workedHob();
  const gear::PointList n = normalHob.ToothProfilePoints(5);
  const gear::PointList t = transverseHob.TransverseProfilePoints(5, 15, 0.3);
  ASSERT_EQ(t.rows(), n.rows());
  ASSERT_EQ(t.base(), 0);
  const double cb = std::cos(15 * kPi / 180);
  for (int i = 0; i < n.rows(); ++i) {
    // x grows by 1/cos 15°, about 1.035, and y moves by shift times module, 0.3·2 = 0.6.
    EXPECT_NEAR(rowX(t, i), rowX(n, i) / cb, 1e-12);
    EXPECT_NEAR(rowY(t, i), rowY(n, i) + 0.6, 1e-12);
  }
}

TEST(HobOutline, StepsThatLeaveNoArcFail) {
  for (double step : {0.0, -5.0}) {
    HobProfile h = workedHob();
    EXPECT_THROW(h.ToothProfilePoints(step), Failure) << step;
  }
  // A pressure angle of 100 degrees passes every check with this (negative)
  // tip radius, but leaves the arc -3 points.
  HobProfile steep = workedHob();
  steep.PressureAngle = 100;
  steep.TipRadius = -200;
  steep.normaliseSwitches();
  // Makes sure that the failure below comes from the point count and not from a refusal. From 100
  // to 90 degrees is −10, which gives −10/5 − 1 = −3 points.
  ASSERT_EQ(steep.profileRefusal(), std::nullopt);
  EXPECT_THROW(steep.ToothProfilePoints(5), Failure);
}

// ---- the checks --------------------------------------------------------------

const std::string kStop = "描画を中止します。";
const std::string kAngleWrong = "プロチュ角度が正しく有りません。\r\n" + kStop;
const std::string kNoRootLand = "ホブの刃底が成立していません。\r\n刃丈や歯先面取りを見直してください。\r\n" + kStop;
const std::string kAngleSmall =
    "プロチュ角度が小さすぎます。\r\nプロチュ角度を大きくするかプロチュ量を減らしてください。\r\n" + kStop;
const std::string kHeightSmall =
    "プロチュ刃丈が小さすぎます。\r\nコンボボックスに示す最小値より大きな値を入力してください。\r\n" + kStop;
const std::string kTipRadius = "刃先Rが大きすぎます。\r\n刃先Rを見直して下さい。\r\n" + kStop;
const std::string kChamferDeep = "面取り刃丈が全歯丈より大きいです。\r\n面取り刃丈か全歯丈を見直して下さい。\r\n" + kStop;

// Transition and tip-radius heights of protuberanceHob().
double protuberanceZone() {
  // The smallest protuberance height that the check accepts. Taking it from the object lets the
  // table test both sides of the limit without a rounded constant.
  const HobProfile h = protuberanceHob();
  return h.ProtuberanceTransitionHeight() + h.TipRadiusHeight();
}

TEST(HobOutlineChecks, FirstFailingCheckSpeaks) {
  // An empty message means the hob passes. The makers capture nothing, so they fit a plain
  // function pointer.
  struct Case {
    const char* name;
    HobProfile (*make)();
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {"worked hob", [] { return workedHob(); }, std::nullopt},
      {"chamfered hob", [] { return chamferedHob(); }, std::nullopt},
      {"protuberance angle above the pressure angle",
       [] {
         HobProfile h = protuberanceHob();
         h.ProtuberanceAngle = 25;
         h.ProtuberanceHeight = 2;
         return h;
       },
       kAngleWrong},
      {"protuberance angle equal to the pressure angle",
       [] {
         HobProfile h = protuberanceHob();
         // The limit itself is accepted; an angle has to exceed the pressure angle to be refused.
         h.ProtuberanceAngle = 20;
         h.ProtuberanceHeight = 2;
         return h;
       },
       std::nullopt},
      {"protuberance angle 0",
       [] {
         HobProfile h = protuberanceHob();
         h.ProtuberanceAngle = 0;
         return h;
       },
       kAngleWrong},
      {"empty protuberance switch",
       [] {
         HobProfile h = workedHob();
         h.Protuberance = "";
         return h;
       },
       kAngleWrong},
      {"flanks meet before the hob root",
       [] {
         HobProfile h = workedHob();
         // The root line moves up to 7 − 2.5 = 4.5, where half the tooth is 1.5708 + 4.5·tan 20° =
         // 3.209. That is more than half the pitch, 3.1416, so neighbouring flanks cross.
         h.WholeDepth = 7;
         return h;
       },
       kNoRootLand},
      {"no root land and a tip radius too large: only the first speaks",
       [] {
         HobProfile h = workedHob();
         h.WholeDepth = 7;
         h.TipRadius = 1.0;
         return h;
       },
       kNoRootLand},
      {"tip zone above a low chamfer",
       [] {
         HobProfile h = workedHob();
         h.Chamfer = kSwitchOn;
         // The tip arc alone is 0.49348 high and so reaches past a chamfer that starts at 0.3.
         h.ChamferHeight = 0.3;
         h.ChamferAngle = 20;
         return h;
       },
       kAngleSmall},
      {"protuberance height just short of the tip zone",
       [] {
         HobProfile h = protuberanceHob();
         h.ProtuberanceHeight = protuberanceZone() - 0.00002;
         return h;
       },
       kHeightSmall},
      {"protuberance height exactly the tip zone",
       [] {
         HobProfile h = protuberanceHob();
         h.ProtuberanceHeight = protuberanceZone();
         return h;
       },
       std::nullopt},
      {"tip radius too large",
       [] {
         HobProfile h = workedHob();
         // Half the tip line is 1.5708 − 2.5·tan 20° = 0.6609, and the arc uses 0.7002 times the
         // radius of it. A radius of about 0.944 uses it up, so 1.0 does not fit.
         h.TipRadius = 1.0;
         return h;
       },
       kTipRadius},
      {"tip radius at its largest",
       [] {
         HobProfile h = workedHob();
         h.TipRadius = h.MaxTipRadius();
         return h;
       },
       std::nullopt},
      {"unknown protuberance text has no tip width",
       [] {
         HobProfile h = protuberanceHob();
         h.Protuberance = "ｱﾘ";
         h.ProtuberanceHeight = 2;
         return h;
       },
       kTipRadius},
      {"chamfer deeper than the tooth",
       [] {
         HobProfile h = chamferedHob();
         h.ChamferHeight = 4.6;
         return h;
       },
       kChamferDeep},
      {"chamfer height above the whole depth without a chamfer",
       [] {
         HobProfile h = workedHob();
         // Passes because normalising sets the height of a switched-off chamfer back to the whole
         // depth before the check sees it.
         h.ChamferHeight = 4.6;
         return h;
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HobProfile h = c.make();
    // The order matters: without this call the checks would judge leftover values of features that
    // are switched off.
    h.normaliseSwitches();
    EXPECT_EQ(h.profileRefusal(), c.message);
  }
}

}  // namespace
}  // namespace vel::hob
