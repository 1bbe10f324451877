/*
 * Checks hob profile geometry first by direct calls on HobProfile, then through the named class
 * entries that take and return host values. The direct tests start from a ready-made hob, change a
 * field or two and compare the results with formulas or figures worked out here. Results are
 * computed from the fields as they stand at the call, so a test can alter a field and ask the same
 * object again. A failed calculation throws Failure in a direct call but comes back as NaN or an
 * error value through an entry. The last test pins the order of the entry table.
 */
#include "hob/hob_profile.h"
#include "include/velcalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/runtime/arith.h"
#include "tests/hob/worked_hob.h"
#include "tests/support/entry_call.h"

namespace vel::hob {
namespace {

using testing::protuberanceHob;
using testing::workedHob;
using vel::testing::Instance;

const double kTan20 = std::tan(20 * kPi / 180);

// ---- rack values -------------------------------------------------------------

TEST(HobRackValues, WorkedHob) {
  const HobProfile h = workedHob();
  // The thickness equals half the pitch here, so the datum line needs no correction and the plain
  // addendum of 2.5 comes back.
  EXPECT_DOUBLE_EQ(h.DatumAddendum(), 2.5);
  EXPECT_EQ(h.HalfPitch(), h.Thickness);
  EXPECT_NEAR(h.TipRadiusHeight(), 0.49348, 5e-6);
  // The largest radius is the full round that just fits the tip. The tip width is pi - 5 * 0.36397
  // = 1.32174, and half of it times cos 20 / (1 - sin 20) gives 0.94382.
  EXPECT_NEAR(h.MaxTipRadius(), 0.94382, 5e-6);
  EXPECT_NEAR(h.TipWidth(), kPi - 2 * 2.5 * kTan20, 1e-12);
  EXPECT_EQ(h.ProtuberanceTransitionHeight(), 0);
  EXPECT_NEAR(h.PressureAngleRad(), 20 * kPi / 180, 1e-15);
}

TEST(HobRackValues, ThinToothRaisesTheDatumLine) {
  HobProfile h = workedHob();
  h.Thickness = kPi - 0.2;
  // Each flank loses 0.1 of thickness, and on a flank sloping at 20 degrees that equals a height
  // of 0.1 / tan 20 = 0.27475. The addendum grows to 2.77475, so the hob cuts deeper and the root
  // diameter drops by twice the rise, from 55 to 54.4505.
  const double rise = 0.2 / (2 * kTan20);
  EXPECT_NEAR(h.DatumAddendum(), 2.5 + rise, 1e-12);
  EXPECT_NEAR(h.RootDiameter(30, 0, 0), 55 - 2 * rise, 1e-12);
}

TEST(HobRackValues, ProtuberanceWidensTheTipAndSpansATransition) {
  HobProfile h = protuberanceHob();
  const double alpha = 20 * kPi / 180;
  // The amount 0.1 is measured square to the flank, so along the tip each side gains 0.1 / cos 20.
  // The width goes from 1.32174 to about 1.53458.
  EXPECT_NEAR(h.TipWidth(), kPi - 5 * kTan20 + 2 * 0.1 / std::cos(alpha), 1e-12);
  // The transition runs at p = 10 degrees to the tooth's centre-line direction.
  EXPECT_NEAR(h.ProtuberanceTransitionHeight(), 0.1 * std::cos(10 * kPi / 180) / std::sin(10 * kPi / 180), 1e-12);
  // "なし" ignores whatever amount and angle are stored.
  h.Protuberance = kSwitchOff;
  EXPECT_EQ(h.ProtuberanceTransitionHeight(), 0);
  EXPECT_NEAR(h.TipWidth(), kPi - 5 * kTan20, 1e-12);
}

TEST(HobRackValues, UnknownSwitchTextMeansNoTipWidthAndNoProtuberance) {
  HobProfile h = protuberanceHob();
  // The half-width spelling is a different string from "あり" and also from "なし". The tip width has
  // no branch for it and gives 0, which in turn makes the largest tip radius 0.
  h.Protuberance = "ｱﾘ";
  EXPECT_EQ(h.TipWidth(), 0);
  EXPECT_EQ(h.MaxTipRadius(), 0);
  EXPECT_EQ(h.ProtuberanceTransitionHeight(), 0);
  h.ProtuberanceHeight = 1.0;  // not used without "あり"
  EXPECT_EQ(h.FormDiameter(20, 0, 0), workedHob().FormDiameter(20, 0, 0));
}

TEST(HobRackValues, RootLandWithoutChamferIgnoresTheChamferAngle) {
  HobProfile h = workedHob();
  // A chamfer height equal to the whole depth leaves no chamfer, so its angle must drop out
  // exactly; hence the comparison without a tolerance.
  h.ChamferHeight = h.WholeDepth;
  h.ChamferAngle = 0;
  const double flat = h.RootLandHalfWidth();
  h.ChamferAngle = 40;
  EXPECT_EQ(h.RootLandHalfWidth(), flat);
  // Half the tooth space at the root: the half pitch pi, less half the tooth thickness pi/2, less
  // the flank's run-out over the depth of 2 below the datum line, 2 * tan 20. That leaves about
  // 0.843.
  EXPECT_NEAR(flat, kPi - 2 * kTan20 - kPi / 2, 1e-12);
}

// ---- gear-side diameters -------------------------------------------------------

TEST(HobGearDiameters, WorkedCases) {
  struct Case {
    double z;
    double root;
    const char* tipZone;
  };
  // Without helix or shift the root diameter is 2 * z - 2 * 2.5, so 30, 20 and 12 teeth give 55,
  // 35 and 19. Only the 12-tooth gear is small enough for the switch text to turn to "あり".
  const Case cases[] = {{30, 55, kSwitchOff}, {20, 35, kSwitchOff}, {12, 19, kSwitchOn}};
  const HobProfile h = workedHob();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    EXPECT_NEAR(h.RootDiameter(c.z, 0, 0), c.root, 1e-12);
    EXPECT_EQ(h.TipZoneBelowBaseCircle(c.z, 0, 0), c.tipZone);
  }
  EXPECT_NEAR(h.FormDiameter(20, 0, 0), 37.6381, 5e-5);
}

TEST(HobGearDiameters, StandardRackMatchesTheGeometryOfTheLineOfAction) {
  // Module 1, 20 degrees, addendum 1.25, tip radius 0.25, 20 teeth, no shift.
  HobProfile h;
  h.Module = 1;
  h.PressureAngle = 20;
  h.Addendum = 1.25;
  h.Thickness = kPi / 2;
  h.WholeDepth = 2.25;
  h.TipRadius = 0.25;
  h.Chamfer = kSwitchOff;
  h.Protuberance = kSwitchOff;
  EXPECT_DOUBLE_EQ(h.RootDiameter(20, 0, 0), 17.5);

  // The involute starts where the end of the rack's straight flank, 1.25 -
  // 0.25*(1 - sin 20) below the pitch line, meets the line of action:
  // r_F^2 = rb^2 + (r sin a - b / sin a)^2.
  const double a = 20 * kPi / 180, r = 10, rb = r * std::cos(a);
  const double b = 1.25 - 0.25 * (1 - std::sin(a));
  const double rF = std::sqrt(rb * rb + std::pow(r * std::sin(a) - b / std::sin(a), 2));
  // HobProfile's result must agree with this separately derived formula. With b = 1.0855 the
  // bracket is 3.4202 - 3.1738 = 0.2464, so r_F is about 9.400 and the diameter 18.80.
  EXPECT_NEAR(h.FormDiameter(20, 0, 0), 2 * rF, 1e-12);
  EXPECT_NEAR(h.FormDiameter(20, 0, 0), 18.80, 0.005);
}

TEST(HobGearDiameters, TipZoneComparesWithCosineSquaredNotTheBaseCircle) {
  // For 20 teeth the top of the tip zone (17.99) lies below the base radius
  // (18.79) but above (d/2)cos^2(alpha) = 17.66.
  const HobProfile h = workedHob();
  const double topOfTipZone = 0.5 * h.RootDiameter(20, 0, 0) + h.TipRadiusHeight();
  const double a = 20 * kPi / 180;
  EXPECT_LT(topOfTipZone, 20 * std::cos(a));
  EXPECT_NEAR(topOfTipZone - 20 * std::cos(a) * std::cos(a), 0.3330, 5e-5);
  EXPECT_EQ(h.TipZoneBelowBaseCircle(20, 0, 0), kSwitchOff);
  // With 12 teeth the top of the tip zone is 9.5 + 0.49348 = 9.9935, below 12 * cos^2 20 =
  // 10.5963. The sign of this difference decides the switch text, so WorkedCases expects "あり"
  // there.
  EXPECT_NEAR(0.5 * h.RootDiameter(12, 0, 0) + h.TipRadiusHeight() - 12 * std::cos(a) * std::cos(a), -0.6028, 5e-5);
}

TEST(HobGearDiameters, TipZoneOnTheReferenceCircleGivesItsOwnDiameter) {
  HobProfile h = workedHob();
  // TipRadiusHeight 2.5 puts the top of the tip zone on d/2 = 20 for 20 teeth.
  h.TipRadius = 2.5 / (1 - std::sin(20 * kPi / 180));
  EXPECT_NEAR(h.FormDiameter(20, 0, 0), 40, 1e-9);
}

TEST(HobGearDiameters, ProtuberanceHeightTopsTheTipZone) {
  HobProfile h = protuberanceHob();
  h.ProtuberanceHeight = 1.2;
  // The stored height 1.2 is measured from the root radius 17.5 and replaces the height of the tip
  // radius. At 18.7 the remaining 1.3 up to the reference circle gives a form diameter of about
  // 38.08.
  const double rH = 17.5 + 1.2;
  EXPECT_NEAR(h.FormDiameter(20, 0, 0), 2 * std::hypot((20 - rH) / kTan20, rH), 1e-12);
}

TEST(HobGearDiameters, HelicalGearUsesTheNormalModuleAndTransverseAngle) {
  const HobProfile h = workedHob();
  const double cb = std::cos(15 * kPi / 180);
  // The helix enlarges only the reference diameter, 40 / cos 15 = 41.411. The addendum takes off 5
  // and the shift 0.3 adds 2 * 0.3 * 2 = 1.2, both with the normal module.
  EXPECT_NEAR(h.RootDiameter(20, 15, 0.3), 2 / cb * 20 - 5 + 1.2, 1e-12);
}

TEST(HobGearDiameters, ZeroDivisorsAndNegativeRadicandsFail) {
  HobProfile flat = workedHob();
  // The tangent of 0 is a zero divisor in the datum addendum. It fails although the thickness
  // correction above it is zero as well, and the diameters fail with it.
  flat.PressureAngle = 0;
  EXPECT_THROW(flat.DatumAddendum(), Failure);
  EXPECT_THROW(flat.RootDiameter(20, 0, 0), Failure);
  EXPECT_THROW(flat.FormDiameter(20, 0, 0), Failure);

  HobProfile noAngle = protuberanceHob();
  noAngle.ProtuberanceAngle = 0;
  EXPECT_THROW(noAngle.ProtuberanceTransitionHeight(), Failure);

  const HobProfile h = workedHob();
  EXPECT_THROW(h.GeneratedPointX(30, 0.35, 37.6, 40, 35, 3), Failure);  // D below the base diameter
  // A helix angle of 90 degrees is no zero divisor with the workbook's pi.
  EXPECT_GT(h.RootDiameter(20, 90, 0), 1e15);
}

// ---- class entries -----------------------------------------------------------

TEST(HobProfileEntries, PropertiesStoreWhatTheyAreGiven) {
  Instance hob("HobProfile");
  for (const char* p : {"Module", "PressureAngle", "Addendum", "Thickness", "WholeDepth", "TipRadius",
                        "ChamferHeight", "ChamferAngle", "ProtuberanceAmount", "ProtuberanceAngle",
                        "ProtuberanceHeight"}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(hob.get(p), Value::number(0));
    // A negative length is stored unchanged: the setters check no range.
    hob.let(p, Value::number(-1.25));
    EXPECT_EQ(hob.get(p), Value::number(-1.25));
  }
  EXPECT_EQ(hob.get("Chamfer"), Value::text(""));
  hob.let("Chamfer", Value::text("あり"));
  EXPECT_EQ(hob.get("Chamfer"), Value::text("あり"));
  // The switches take any host value as its text.
  hob.let("Protuberance", Value::number(1));
  EXPECT_EQ(hob.get("Protuberance"), Value::text("1"));
}

TEST(HobProfileEntries, ResultsAndFailureResults) {
  Instance hob("HobProfile");
  hob.let("Module", Value::number(2));
  hob.let("PressureAngle", Value::number(20));
  hob.let("Addendum", Value::number(2.5));
  hob.let("Thickness", Value::number(kPi));
  hob.let("WholeDepth", Value::number(4.5));
  hob.let("TipRadius", Value::number(0.75));
  hob.let("Chamfer", Value::text("なし"));
  hob.let("Protuberance", Value::text("なし"));
  EXPECT_EQ(hob.get("RootDiameter", {20.0, 0.0, 0.0}), Value::number(35));
  EXPECT_EQ(hob.get("TipZoneBelowBaseCircle", {12.0, 0.0, 0.0}), Value::text("あり"));
  const Value x = hob.get("GeneratedPointX", {40.0, 20 * kPi / 180, 37.0, 40.0, 35.0, 3.0});
  ASSERT_EQ(x.type(), ValueType::Double);

  // A plain-Double member answers a failure with NaN, a host-value member
  // with #VALUE!.
  EXPECT_TRUE(std::isnan(hob.get("ChamferedThicknessAt", {0.0, 0.0, 0.0, 44.0}).rawDouble()));
  EXPECT_EQ(hob.get("GeneratedPointX", {30.0, 0.35, 37.6, 40.0, 35.0, 3.0}), Value::error());
  hob.let("PressureAngle", Value::number(0));
  EXPECT_TRUE(std::isnan(hob.get("DatumAddendum").rawDouble()));
}

}  // namespace
}  // namespace vel::hob

namespace vel::hob {
namespace {

TEST(HobProfileEntries, TableOrderIsLetsThenGetsThenMembers) {
  const std::vector<std::string> properties = {
      "Module",       "PressureAngle", "Addendum",     "Thickness",          "WholeDepth",
      "TipRadius",    "Chamfer",       "ChamferHeight", "ChamferAngle",      "Protuberance",
      "ProtuberanceAmount", "ProtuberanceAngle", "ProtuberanceHeight"};
  // The full list is Create, Release, 13 setters, 13 getters and 21 members. A new property must
  // be added to both the setter and getter runs, which the single properties list does here.
  std::vector<std::string> expected = {"Create", "Release"};
  for (const auto& p : properties) expected.push_back(p + ".Let");
  for (const auto& p : properties) expected.push_back(p);
  for (const char* m : {"PressureAngleRad", "ChamferAngleRad", "ProtuberanceAngleRad", "HalfPitch", "DatumAddendum",
                        "TipWidth", "MaxTipRadius", "RootLandHalfWidth", "TipRadiusHeight",
                        "ProtuberanceTransitionHeight", "RootDiameter", "FormDiameter", "ChamferStartDiameter",
                        "GeneratedPointX", "ChamferedThicknessAt", "ChamferHeightForStartDiameter",
                        "TipZoneBelowBaseCircle", "ToothProfilePoints", "TransverseProfilePoints",
                        "GenerationDiagramPoints", "GeneratedToothPoints"})
    expected.push_back(m);
  const std::string prefix = "HobProfile.";
  std::vector<std::string> table;
  for (int32_t i = 0; i < velEntryCount(); ++i) {
    const std::string name = velEntryName(i);
    // The prefix includes the dot and must match at position 0, so a class whose name merely
    // begins with HobProfile stays out of the list.
    if (name.rfind(prefix, 0) == 0) table.push_back(name.substr(prefix.size()));
  }
  EXPECT_EQ(table, expected);
}

}  // namespace
}  // namespace vel::hob
