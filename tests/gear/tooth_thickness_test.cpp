#include "gear/tooth_thickness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gear/gear_formulas.h"
#include "host/runtime/arith.h"
#include "host/runtime/run.h"
#include "tests/support/entry_call.h"

namespace vel::gear {
namespace {

using vel::testing::Instance;

// Kinds are matched as exact text. The span and circular names are written in half-width katakana,
// and the refusal test below shows that the full-width spelling of the span kind is rejected, so
// these literals must not be normalised.
const std::string kNormal = "歯直転位係数";
const std::string kTransverse = "軸直転位係数";
const std::string kObd = "OBD";
const std::string kSpan = "ﾏﾀｷﾞ歯厚";
const std::string kCircular = "ﾋﾟｯﾁ円上円弧歯厚";

// Angles are in degrees. The kind is the normal shift coefficient, so xn comes back directly as
// the profile shift and MeasureParameter can stay at its initial zero; tests of another kind
// overwrite kind, value and parameter afterwards.
ToothThickness gear(double z, double mn, double an, double b, double xn = 0) {
  ToothThickness g;
  g.NumberOfTeeth = z;
  g.NormalModule = mn;
  g.NormalPressureAngle = an;
  g.HelixAngle = b;
  g.ThicknessKind = kNormal;
  g.ThicknessValue = xn;
  return g;
}

// The row number starts at the list's own base: 1 for involute flanks, 0 for circles, centre lines
// and ball outlines.
double rowX(const PointList& l, int r) { return l.x(r).rawDouble(); }
double rowY(const PointList& l, int r) { return l.y(r).rawDouble(); }

// ---- properties and derived geometry ---------------------------------------

TEST(ToothThicknessGeometry, NewObjectIsZeroAndItsBaseHelixAngleFails) {
  // Zero teeth and a zero module simply give zero diameters, but the base helix angle has a zero
  // divisor here and must fail instead of answering NaN.
  ToothThickness g;
  for (double p : {g.NumberOfTeeth, g.NormalModule, g.NormalPressureAngle, g.HelixAngle, g.ThicknessValue,
                   g.MeasureParameter})
    EXPECT_EQ(p, 0);
  EXPECT_EQ(g.ThicknessKind, "");
  EXPECT_EQ(g.TransverseModule(), 0);
  EXPECT_EQ(g.TransversePressureAngle(), 0);
  EXPECT_EQ(g.PitchDiameter(), 0);
  EXPECT_EQ(g.BaseDiameter(), 0);
  EXPECT_EQ(g.Lead(), 0);
  EXPECT_THROW(g.BaseHelixAngle(), Failure);
  EXPECT_EQ(g.objectType(), 6);
}

// With a zero helix the normal and transverse sections coincide, so several comparisons are exact.
// A spur gear's lead is mathematically infinite; the class reports it as 0, and callers must read
// that as no lead.
TEST(ToothThicknessGeometry, SpurGearHasNormalValuesAndNoLead) {
  const ToothThickness g = gear(30, 2, 20, 0);
  EXPECT_EQ(g.TransverseModule(), 2);
  EXPECT_EQ(g.TransversePressureAngle(), g.NormalPressureAngleRad());
  EXPECT_EQ(g.NormalPressureAngleRad(), 20 * kPi / 180);
  EXPECT_EQ(g.BaseHelixAngle(), 0);
  EXPECT_EQ(g.Lead(), 0);
  EXPECT_EQ(g.PitchDiameter(), 60);
  EXPECT_NEAR(g.BaseDiameter(), 56.38155724, 1e-8);
  EXPECT_NEAR(g.TransversePressureAngleDeg(), 20, 1e-12);
}

TEST(ToothThicknessGeometry, HelicalGearMatchesTheFormulaLibraryAndIsSymmetricInTheHelix) {
  const ToothThickness g = gear(27, 2.5, 20, 15);
  const ToothThickness m = gear(27, 2.5, 20, -15);
  EXPECT_NEAR(g.TransverseModule(), 2.5 / std::cos(15 * kPi / 180), 1e-13);
  EXPECT_NEAR(g.TransversePressureAngle(), computeTransversePressureAngle(20, 15), 1e-15);
  EXPECT_NEAR(g.BaseDiameter(), computeBaseDiameter(27, 2.5, 20, 15), 1e-12);
  EXPECT_NEAR(g.BaseHelixAngle(), computeBaseHelixAngleRad(27, 2.5, 20, 15), 1e-15);
  EXPECT_NEAR(g.BaseHelixAngleDeg(), computeBaseHelixAngleDeg(20, 15), 1e-12);
  EXPECT_NEAR(g.Lead(), computeLead(27, 2.5, 15), 1e-9);

  // Reversing the helix must leave transverse sizes bit for bit the same and flip only the sign of
  // the base helix angle and the lead. The equivalent helix angle drops the sign, so it is
  // positive for both hands.
  EXPECT_EQ(m.TransverseModule(), g.TransverseModule());
  EXPECT_EQ(m.TransversePressureAngle(), g.TransversePressureAngle());
  EXPECT_EQ(m.PitchDiameter(), g.PitchDiameter());
  EXPECT_EQ(m.BaseDiameter(), g.BaseDiameter());
  EXPECT_EQ(m.BaseHelixAngle(), -g.BaseHelixAngle());
  EXPECT_EQ(m.Lead(), -g.Lead());
  EXPECT_EQ(m.EquivalentHelixAngle(25), g.EquivalentHelixAngle(25));
  EXPECT_GT(m.EquivalentHelixAngle(25), 0);
}

// The equivalent gear keeps the base circle and base helix and restates them for another pressure
// angle. Asking for the gear's own angle must return its own module and helix; for -30 degrees the
// helix comes back as 30 because the sign is dropped.
TEST(ToothThicknessGeometry, EquivalentGearForItsOwnPressureAngleIsItself) {
  for (double b : {0.0, 15.0, -30.0}) {
    const ToothThickness g = gear(27, 2.5, 20, b);
    EXPECT_NEAR(g.EquivalentModule(20), 2.5, 1e-12) << b;
    EXPECT_NEAR(g.EquivalentHelixAngle(20), std::fabs(b), 1e-10) << b;
    // The same base circle and base helix for another pressure angle.
    ToothThickness e = gear(27, g.EquivalentModule(14.5), 14.5, g.EquivalentHelixAngle(14.5));
    EXPECT_NEAR(e.BaseDiameter(), g.BaseDiameter(), 1e-10) << b;
    EXPECT_NEAR(e.BaseHelixAngle(), std::fabs(g.BaseHelixAngle()), 1e-12) << b;
  }
  // |sin bb / cos phi| reaches 1: no helix angle describes the gear.
  const ToothThickness steep = gear(27, 2.5, 20, 60);
  // Here sin bb is sin 60 * cos 20, about 0.814, and cos 60 is 0.5, so the quotient is about 1.63
  // and no sine can equal it. The module depends on that same helix and fails with it.
  EXPECT_THROW(steep.EquivalentHelixAngle(60), Failure);
  EXPECT_THROW(steep.EquivalentModule(60), Failure);
}

TEST(ToothThicknessGeometry, StockAllowanceConversionsInvertEachOther) {
  const ToothThickness g = gear(27, 2.5, 20, 15);
  EXPECT_GT(g.NormalToTransverseAllowance(0.1), 0.1);
  EXPECT_NEAR(g.TransverseToNormalAllowance(g.NormalToTransverseAllowance(0.1)), 0.1, 1e-15);
  EXPECT_NEAR(g.ShiftToAllowance(g.AllowanceToShift(0.1)), 0.1, 1e-15);
  // Mathematically v / (mn sin at).
  EXPECT_NEAR(g.AllowanceToShift(0.1), 0.1 / (2.5 * std::sin(g.TransversePressureAngle())), 1e-14);
  EXPECT_THROW(gear(27, 2.5, 0, 15).AllowanceToShift(0.1), Failure);
  EXPECT_THROW(gear(27, 0, 20, 15).AllowanceToShift(0.1), Failure);
}

// The tooth count is a double and is not rounded: 30.5 teeth of module 2 give a pitch diameter of
// 61.
TEST(ToothThicknessGeometry, FractionalToothCountIsUsedAsItIs) {
  const ToothThickness g = gear(30.5, 2, 20, 0);
  EXPECT_EQ(g.PitchDiameter(), 61);
  EXPECT_NE(g.BaseSpaceAngle(), gear(30, 2, 20, 0).BaseSpaceAngle());
}

// ---- profile shift and measurements ----------------------------------------

TEST(ToothThicknessMeasurement, WorkedValuesOfTheStandardSpurGear) {
  const ToothThickness g = gear(30, 2, 20, 0);
  EXPECT_NEAR(g.OverBallDiameter(3.5), 64.97533, 5e-6);
  EXPECT_EQ(g.DiametralOverBallDiameter(3.5), g.OverBallDiameter(3.5));
  // By hand: 2 cos 20 * (3.5 pi + 30 inv 20) = 1.87939 * 11.44271 = 21.50525. The tooth number to
  // span is left unrounded at 3.8333, so a caller who needs a whole count must round it.
  EXPECT_NEAR(g.SpanMeasurement(4), 21.50525, 5e-6);
  EXPECT_NEAR(g.SpanTeethNumber(), 30.0 * 20 / 180 + 0.5, 1e-9);
  // The space takes half the pitch angle, 360 / 60 = 6 degrees, at the pitch circle; going down to
  // the base circle removes 2 inv 20, or 1.70792 degrees, which leaves 4.29208. Feeding that angle
  // back must give zero shift.
  EXPECT_NEAR(g.BaseSpaceAngleDeg(), 4.29208, 5e-6);
  EXPECT_NEAR(g.ProfileShiftFromSpaceAngle(g.BaseSpaceAngleDeg()), 0, 1e-12);
  EXPECT_EQ(g.BaseSpaceAngleForBall(3.5), g.BaseSpaceAngleDeg());
  EXPECT_NEAR(g.ThicknessAtDiameter(g.PitchDiameter()), kPi * 2 / 2, 1e-12);

  const ToothThickness odd = gear(31, 2, 20, 0);
  // With an odd count no space lies exactly opposite another, so the measured value is shorter
  // than the diametral one: (66.97860 - 3.5) * cos(90 / 31 degrees) + 3.5 = 66.89712.
  EXPECT_NEAR(odd.OverBallDiameter(3.5), 66.89712, 5e-6);
  EXPECT_NEAR(odd.DiametralOverBallDiameter(3.5), 66.97860, 5e-6);
}

TEST(ToothThicknessMeasurement, KindsOfTheWorkedExamplesGiveZeroShift) {
  struct Case {
    double z;
    std::string kind;
    double value, parameter;
  };
  const double w4 = gear(30, 2, 20, 0).SpanMeasurement(4);
  // Each row describes an unshifted gear in a different way. For the 4.5 count, half a base pitch
  // is 2.95213, so the span grows from 21.50525 to 24.45738 and the shift must still be zero. The
  // circular thickness is pi * 2 / 2 written to 15 digits, well inside the tolerance.
  const std::vector<Case> cases = {
      {30, kObd, gear(30, 2, 20, 0).OverBallDiameter(3.5), 3.5},
      {31, kObd, gear(31, 2, 20, 0).OverBallDiameter(3.5), 3.5},
      {30, kSpan, w4, 4},
      // A fractional span count enters unchanged: half a pitch more.
      {30, kSpan, w4 + 2 * std::cos(20 * kPi / 180) * 0.5 * kPi, 4.5},
      {30, kCircular, 3.14159265358979, 0},
      {30, kTransverse, 0, 0},
  };
  for (const Case& c : cases) {
    ToothThickness g = gear(c.z, 2, 20, 0);
    g.ThicknessKind = c.kind;
    g.ThicknessValue = c.value;
    g.MeasureParameter = c.parameter;
    EXPECT_NEAR(g.NormalProfileShift(), 0, 1e-12) << c.kind << " z " << c.z << " k " << c.parameter;
  }
}

// profile shift -> measurement -> profile shift, for every kind.
TEST(ToothThicknessMeasurement, EveryKindRoundTripsTheProfileShift) {
  struct Gear {
    double z, mn, an, b;
  };
  for (const Gear& gg :
       {Gear{30, 2, 20, 0}, Gear{31, 2, 20, 0}, Gear{27, 2.5, 20, 15}, Gear{23, 3, 17.5, -22}}) {
    for (double xn : {0.35, -0.2}) {
      const ToothThickness ref = gear(gg.z, gg.mn, gg.an, gg.b, xn);
      const double dp = 1.7 * gg.mn;
      const struct {
        std::string kind;
        double value, parameter;
      } specs[] = {
          {kNormal, xn, 0},
          {kTransverse, ref.TransverseProfileShift(), 0},
          {kObd, ref.OverBallDiameter(dp), dp},
          {kSpan, ref.SpanMeasurement(4), 4},
          {kCircular, ref.ThicknessAtDiameter(ref.PitchDiameter()), 0},
      };
      for (const auto& s : specs) {
        ToothThickness g = ref;
        g.ThicknessKind = s.kind;
        g.ThicknessValue = s.value;
        g.MeasureParameter = s.parameter;
        EXPECT_NEAR(g.NormalProfileShift(), xn, 1e-10) << s.kind << " z " << gg.z << " b " << gg.b;
      }
    }
  }
}

// Callers may write the public fields at any time, so results must follow the current values. A
// cached shift or diameter would break the checks after ThicknessValue and NumberOfTeeth change.
TEST(ToothThicknessMeasurement, NothingIsCached) {
  ToothThickness g = gear(30, 2, 20, 0, 0.1);
  const double first = g.OverBallDiameter(3.5);
  EXPECT_EQ(g.NormalProfileShift(), 0.1);
  g.ThicknessValue = 0.3;
  EXPECT_EQ(g.NormalProfileShift(), 0.3);
  EXPECT_GT(g.OverBallDiameter(3.5), first);
  g.NumberOfTeeth = 40;
  EXPECT_EQ(g.PitchDiameter(), 80);
  EXPECT_EQ(g.OverBallDiameter(3.5), g.OverBallDiameter(3.5));
}

TEST(ToothThicknessMeasurement, OddRuleAndTheDiametralForm) {
  // 30.5 is not an even whole number, so it counts as odd.
  const ToothThickness half = gear(30.5, 2, 20, 0);
  EXPECT_LT(half.OverBallDiameter(3.5), half.DiametralOverBallDiameter(3.5));
  const ToothThickness odd = gear(31, 2, 20, 0);
  const double m = odd.OverBallDiameter(3.5);
  // Only the distance between ball centres is scaled by the cosine; the ball diameter is taken off
  // first and added back after, because it does not depend on the angle between the two spaces.
  EXPECT_NEAR(odd.DiametralOverBallDiameter(3.5), (m - 3.5) / std::cos(0.5 * kPi / 31) + 3.5, 1e-12);
}

TEST(ToothThicknessMeasurement, BallContactLiesBetweenBaseAndBallCentre) {
  for (double b : {0.0, 20.0}) {
    // The upper bound is the circle through the ball centres, which is the diametral measurement
    // less one ball diameter. The contact must lie inside it and outside the base circle, where
    // the involute begins.
    const ToothThickness g = gear(30, 2, 20, b, 0.2);
    const double contact = g.BallContactDiameter(3.5);
    EXPECT_GT(contact, g.BaseDiameter()) << b;
    EXPECT_LT(contact, g.DiametralOverBallDiameter(3.5) - 3.5) << b;
  }
  // For a spur gear the ball touches at the circle where its centre line
  // meets the flank: sqrt(T - dp)^2 + db^2 with T the tangent length.
  const ToothThickness s = gear(30, 2, 20, 0);
  // With numbers: the centre circle is 61.47533 and the base circle 56.38156, so t is about
  // 24.502. Taking off the ball leaves 21.002, and the contact diameter is about 60.17, close to
  // the pitch circle of 60.
  const double db = s.BaseDiameter(), mc = s.DiametralOverBallDiameter(3.5) - 3.5;
  const double t = std::sqrt(mc * mc - db * db);
  EXPECT_NEAR(s.BallContactDiameter(3.5), std::sqrt((t - 3.5) * (t - 3.5) + db * db), 1e-12);
}

TEST(ToothThicknessMeasurement, ABallTooSmallToReachTheInvoluteFails) {
  // The balls whose centres sit on the base circle, worked out apart
  // (mpmath, 40 digits: db * half space angle on the base circle * cos bb).
  struct Case {
    ToothThickness g;
    double limit;
  };
  const Case cases[] = {{gear(30, 2, 20, 0), 2.1117990618437534}, {gear(31, 2.5, 20, 15, 0.3), 1.9788965744856630}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "z " << c.g.NumberOfTeeth);
    for (double dp : {c.limit * 0.999, c.limit * 0.5}) {
      const std::vector<std::function<void()>> users = {
          [&] { c.g.OverBallDiameter(dp); },    [&] { c.g.DiametralOverBallDiameter(dp); },
          [&] { c.g.BallContactDiameter(dp); }, [&] { c.g.BallCirclePoints(dp); },
          [&] { c.g.BallSectionPoints(dp); },
      };
      for (const auto& use : users) EXPECT_THROW(use(), Failure) << dp;
    }
  }
  // Just above the limit: the value worked out apart, 77.523123154925732.
  EXPECT_NEAR(cases[1].g.OverBallDiameter(1.9788965744856630 * 1.02), 77.523123154925732, 1e-9);
  // Through the entries: #VALUE!, not the 60.7996 or -615.98 they gave.
  Instance tt("ToothThickness");
  tt.let("NumberOfTeeth", 30.0);
  tt.let("NormalModule", 2.0);
  tt.let("NormalPressureAngle", 20.0);
  tt.let("ThicknessKind", Value::text(kNormal));
  for (const char* member : {"OverBallDiameter", "DiametralOverBallDiameter", "BallContactDiameter",
                             "BallCirclePoints", "BallSectionPoints"})
    for (double dp : {1.5, 1.75}) EXPECT_EQ(tt.get(member, {dp}), Value::error()) << member << " " << dp;
}

TEST(ToothThicknessMeasurement, BaseSpaceAngleForBallOfAHelicalGear) {
  const ToothThickness g = gear(27, 2.5, 20, 15, 0.1);
  const double bb = g.BaseHelixAngle();
  // The reduction in degrees for a ball of 4. With a base helix of about 14.08 degrees it is
  // roughly 0.43 degrees; for a spur gear tan bb is zero and nothing is taken off, as the standard
  // gear above expects.
  const double cut = (2 * 4 * std::tan(bb) * std::sin(bb) / g.BaseDiameter()) * 180 / kPi;
  EXPECT_NEAR(g.BaseSpaceAngleForBall(4.0), g.BaseSpaceAngleDeg() - cut, 1e-12);
  EXPECT_LT(g.BaseSpaceAngleForBall(4.0), g.BaseSpaceAngleDeg());
  // The argument is a host value: numeric text is converted and gives the same result as the
  // number, other text is a failure.
  EXPECT_EQ(g.BaseSpaceAngleForBall(Value::text("4")), g.BaseSpaceAngleForBall(4.0));
  EXPECT_THROW(g.BaseSpaceAngleForBall(Value::text("four")), Failure);
}

TEST(ToothThicknessMeasurement, ThicknessAtDiameterNeedsTheInvolute) {
  const ToothThickness g = gear(30, 2, 20, 0, 0.2);
  const double db = g.BaseDiameter();
  // The tooth is thicker at its base than at the pitch circle. Below the base circle the ratio db
  // / d exceeds 1 and is no cosine; a negative diameter is caught by the size of the ratio, and
  // zero has no ratio at all.
  EXPECT_GT(g.ThicknessAtDiameter(db), g.ThicknessAtDiameter(g.PitchDiameter()));
  EXPECT_THROW(g.ThicknessAtDiameter(db * 0.999), Failure);
  EXPECT_THROW(g.ThicknessAtDiameter(-db * 0.999), Failure);
  EXPECT_THROW(g.ThicknessAtDiameter(0), Failure);
}

TEST(ToothThicknessMeasurement, InverseInvolute) {
  const ToothThickness g;
  // The answer for 0 is not exactly 0. Near zero tan a - a is about a cubed over 3, so 2.7079e-4
  // already has an involute of about 6.6e-12 and the iteration stops there. A change of start
  // value or stopping rule would move this figure.
  EXPECT_NEAR(g.InverseInvolute(0), 2.7079e-4, 1e-8);
  const double a20 = 20 * kPi / 180;
  EXPECT_NEAR(g.InverseInvolute(g.Involute(a20)), a20, 4e-11);
  // The involute is odd, so a negative value must give a negative angle.
  EXPECT_NEAR(g.InverseInvolute(-0.001), -0.14383, 5e-6);
  EXPECT_EQ(g.Involute(0.5), std::tan(0.5) - 0.5);
  // Where the last steps go round between neighbouring doubles, the angle
  // they reached is the root: its involute gives y back to within a few ulps
  // of the angle (one ulp moves tan a by about y^2 * 2.2e-16 up here).
  for (double y : {236.5, 408.0, 1500.0}) {
    // The allowed error grows with y squared, because the slope of tan a - a is tan squared; for
    // 1500 it is about 2.1e-9.
    const double a = g.InverseInvolute(y);
    EXPECT_NEAR(std::tan(a) - a, y, 4 * y * y * 2.3e-16) << y;
  }
  // Involute values no double angle below pi/2 reaches: a failure after the
  // step cap or the last representable angle, never a hang.
  for (double y : {1e9, 1e15, 1e300, -1e6}) {
    // Either a finite angle or a Failure is accepted. Any other exception escapes and fails the
    // test.
    try {
      EXPECT_TRUE(std::isfinite(g.InverseInvolute(y))) << y;
    } catch (const Failure&) {
    }
  }
}

// ---- refusal of an unknown kind ---------------------------------------------

// The smallest host that shows a message box: it records the prompt.
class MessageHost : public model::Application {
 public:
  // The three lists grow together, one element per box shown, so the same index describes the same
  // box.
  std::vector<std::string> prompts;
  std::vector<int> buttons;
  std::vector<bool> titled;

  int msgBox(const std::string& prompt, int b, const std::optional<std::string>& title) override {
    prompts.push_back(prompt);
    buttons.push_back(b);
    titled.push_back(title.has_value());
    return 1;
  }
  std::shared_ptr<model::Workbook> workbook() override { return nullptr; }
  std::shared_ptr<model::Worksheet> activeSheet() override { return nullptr; }
  std::shared_ptr<model::Worksheet> sheet(const std::string&) override { return nullptr; }
  std::shared_ptr<model::Range> range(const std::string&) override { return nullptr; }
  std::shared_ptr<model::Range> activeCell() override { return nullptr; }
  std::shared_ptr<model::Chart> activeChart() override { return nullptr; }
  std::shared_ptr<model::Window> activeWindow() override { return nullptr; }
  std::shared_ptr<model::Series> selectedSeries() override { return nullptr; }
  std::shared_ptr<model::Range> selectedRange() override { return nullptr; }
  bool enableEvents() override { return true; }
  void doSetEnableEvents(bool) override {}
  bool screenUpdating() override { return true; }
  void doSetScreenUpdating(bool) override {}
  int calculation() override { return 0; }
  void doSetCalculation(int) override {}
  void calculate() override {}
  std::shared_ptr<model::Range> intersect(const model::Range&, const model::Range&) override {
    return nullptr;
  }
  model::WorksheetFunctions& doWorksheetFunction() override { fail(ErrorNumber::HostCall, "not in this host"); }
  std::shared_ptr<model::FileDialog> fileDialog(int) override { return nullptr; }
};

// Puts the recording host into the global binding for one test. The framework builds a new fixture
// for each test, so the prompt list starts empty and counts can be checked exactly.
class ToothThicknessRefusal : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = binding().application;
    binding().application = host_;
  }
  // The binding outlives the test, so the earlier application must return or later tests would
  // talk to this host.
  void TearDown() override { binding().application = saved_; }
  std::shared_ptr<MessageHost> host_ = std::make_shared<MessageHost>();
  std::shared_ptr<model::Application> saved_;
};

// Compared character by character, including the CR LF between the two sentences.
const char* const kRefusal = "歯厚入力選択が正しく有りません。\r\n処理を中止します。";

TEST_F(ToothThicknessRefusal, UnknownKindsShowTheMessageAndStopTheRun) {
  // Lower case, a trailing space, the full-width span kind, nothing at all.
  for (const std::string kind : {"obd", "OBD ", "マタギ歯厚", ""}) {
    ToothThickness g = gear(30, 2, 20, 0);
    g.ThicknessKind = kind;  // setting any text is fine
    EXPECT_EQ(g.ThicknessKind, kind);
    const std::vector<std::function<void()>> users = {
        [&] { g.NormalProfileShift(); },    [&] { g.TransverseProfileShift(); }, [&] { g.BaseSpaceAngle(); },
        [&] { g.OverBallDiameter(3.5); },   [&] { g.SpanMeasurement(4); },       [&] { g.SpanTeethNumber(); },
        [&] { g.ThicknessAtDiameter(62); }, [&] { g.BallCirclePoints(3.5); },
    };
    for (const auto& use : users) EXPECT_THROW(use(), RunStopped) << kind;
  }
  ASSERT_EQ(host_->prompts.size(), 32u);
  EXPECT_EQ(host_->prompts[0], kRefusal);
  EXPECT_EQ(host_->buttons[0], 0);
  EXPECT_FALSE(host_->titled[0]);
  // Geometry that does not need the profile shift is unaffected.
  ToothThickness g = gear(30, 2, 20, 0);
  g.ThicknessKind = "obd";
  EXPECT_EQ(g.PitchDiameter(), 60);
  EXPECT_NO_THROW(g.ProfileShiftFromSpaceAngle(4));
}

// A stopped run answers differently from a failed one: a plain-Double member gives 0 and a
// host-value member gives an empty value, where a Failure would give NaN or an error value.
TEST_F(ToothThicknessRefusal, EntriesAnswerZeroOrEmptyAfterTheStop) {
  {
    Instance tt("ToothThickness");
    tt.let("NumberOfTeeth", 30.0);
    tt.let("NormalModule", 2.0);
    tt.let("NormalPressureAngle", 20.0);
    tt.let("ThicknessKind", "OBD ");
    EXPECT_EQ(tt.get("ThicknessKind"), Value::text("OBD "));
    EXPECT_EQ(tt.get("NormalProfileShift"), Value::number(0));
  }
  {
    // The kind is left at its initial empty text here, which is refused like any unknown kind.
    // These two calls add two boxes to the one from the first block, hence three.
    Instance tt("ToothThickness");
    tt.let("NumberOfTeeth", 30.0);
    tt.let("NormalModule", 2.0);
    tt.let("NormalPressureAngle", 20.0);
    EXPECT_TRUE(tt.get("OverBallDiameter", {3.5}).isEmpty());
    EXPECT_TRUE(tt.get("BallCirclePoints", {3.5}).isEmpty());
  }
  ASSERT_EQ(host_->prompts.size(), 3u);
  EXPECT_EQ(host_->prompts[2], kRefusal);
}

// ---- entries -----------------------------------------------------------------

TEST(ToothThicknessEntries, PropertiesAndMembersThroughTheHandle) {
  Instance tt("ToothThickness");
  EXPECT_EQ(tt.get("NumberOfTeeth"), Value::number(0));
  EXPECT_EQ(tt.get("ThicknessKind"), Value::text(""));
  tt.let("NumberOfTeeth", 31.0);
  tt.let("NormalModule", Value::text("2"));
  tt.let("NormalPressureAngle", 20.0);
  tt.let("ThicknessKind", Value::text(kNormal));
  tt.let("ThicknessValue", 0.0);
  tt.let("MeasureParameter", 3.5);
  EXPECT_EQ(tt.get("NormalModule"), Value::number(2));
  EXPECT_EQ(tt.get("MeasureParameter"), Value::number(3.5));
  // A failed let keeps the old value.
  tt.let("NormalModule", Value::text("two"));
  EXPECT_EQ(tt.get("NormalModule"), Value::number(2));

  const ToothThickness g = gear(31, 2, 20, 0);
  EXPECT_EQ(tt.get("OverBallDiameter", {3.5}), Value::number(g.OverBallDiameter(3.5)));
  EXPECT_EQ(tt.get("SpanMeasurement", {Value::integer(4)}), Value::number(g.SpanMeasurement(4)));
  EXPECT_EQ(tt.get("SpanMeasurement", {4.0}), Value::number(g.SpanMeasurement(4)));
  EXPECT_EQ(tt.get("BaseSpaceAngleForBall", {Value::text("3.5")}),
            Value::number(g.BaseSpaceAngleForBall(3.5)));
  EXPECT_EQ(tt.get("BaseDiameter"), Value::number(g.BaseDiameter()));
  EXPECT_EQ(tt.get("AllowanceToShift", {0.1}), Value::number(g.AllowanceToShift(0.1)));
  EXPECT_EQ(tt.get("InvolutePoints", {64.0, 4.0}), g.InvolutePoints(64, 4).toValue());
  EXPECT_EQ(tt.get("CirclePoints", {60.0}), g.CirclePoints(60).toValue());

  // Failures: NaN from a plain-Double member, #VALUE! from a host-value one.
  tt.let("NormalPressureAngle", 0.0);
  const Value shift = tt.get("AllowanceToShift", {0.1});
  EXPECT_TRUE(std::isnan(shift.rawDouble()));
  EXPECT_EQ(tt.get("ThicknessAtDiameter", {10.0}), Value::error());
  tt.let("NumberOfTeeth", 0.0);
  EXPECT_TRUE(std::isnan(tt.get("BaseHelixAngle").rawDouble()));
  EXPECT_EQ(tt.get("ToothCentreLinePoints", {60.0}), Value::error());
}

TEST(ToothThicknessEntries, AWrongArgumentCountGivesNoNumber) {
  Instance tt("ToothThickness");
  tt.let("NumberOfTeeth", 31.0);
  tt.let("NormalModule", 2.0);
  tt.let("NormalPressureAngle", 20.0);
  tt.let("ThicknessKind", Value::text(kNormal));
  // Without the ball the over-ball diameter was that of a ball of 0.
  EXPECT_EQ(tt.get("OverBallDiameter"), Value::error());
  EXPECT_EQ(tt.get("OverBallDiameter", {3.5, 1.0}), Value::error());
  EXPECT_EQ(tt.get("InvolutePoints", {64.0}), Value::error());
  EXPECT_TRUE(std::isnan(tt.get("BaseDiameter", {1.0}).rawDouble()));
  EXPECT_TRUE(std::isnan(tt.get("ShiftToAllowance").rawDouble()));
  // A let without its value keeps the old one.
  vel::testing::callEntry("ToothThickness.NumberOfTeeth.Let", {tt.handle()});
  EXPECT_EQ(tt.get("NumberOfTeeth"), Value::number(31.0));
}

TEST(ToothThicknessEntries, NaNAndInfinitiesGiveNoNumber) {
  Instance tt("ToothThickness");
  tt.let("NumberOfTeeth", 30.0);
  tt.let("NormalModule", 2.0);
  tt.let("NormalPressureAngle", 20.0);
  tt.let("ThicknessKind", Value::text(kNormal));
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    SCOPED_TRACE(bad);
    // As an argument.
    tt.let("ThicknessValue", 0.0);
    for (const char* member : {"InverseInvolute", "OverBallDiameter", "ThicknessAtDiameter", "Involute",
                               "BaseSpaceAngleForBall", "CirclePoints"})
      EXPECT_EQ(tt.get(member, {bad}), Value::error()) << member;
    EXPECT_TRUE(std::isnan(tt.get("ShiftToAllowance", {bad}).rawDouble()));
    // Stored in a property, as a let does without looking: the inverse
    // involute of a NaN gave back its start value, and the over-ball
    // diameter a number of some 7 km (7.18e6 mm).
    tt.let("ThicknessValue", bad);
    EXPECT_EQ(tt.get("OverBallDiameter", {3.5}), Value::error());
    EXPECT_EQ(tt.get("BallCirclePoints", {3.5}), Value::error());
  }
}

TEST(ToothThicknessEntries, EveryMemberHasItsEntryInThePublishedOrder) {
  // The class's rows of the entry table, in table order, with their kinds:
  // the seven lets, the seven gets, then the derived members.
  constexpr int let = 3, dbl = 4, val = 5;
  const std::vector<std::pair<std::string, int>> expected = {{"Create", 6},
                                                             {"Release", 7},
                                                             {"NumberOfTeeth.Let", let},
                                                             {"NormalModule.Let", let},
                                                             {"NormalPressureAngle.Let", let},
                                                             {"HelixAngle.Let", let},
                                                             {"ThicknessKind.Let", let},
                                                             {"ThicknessValue.Let", let},
                                                             {"MeasureParameter.Let", let},
                                                             {"NumberOfTeeth", dbl},
                                                             {"NormalModule", dbl},
                                                             {"NormalPressureAngle", dbl},
                                                             {"HelixAngle", dbl},
                                                             {"ThicknessKind", val},
                                                             {"ThicknessValue", dbl},
                                                             {"MeasureParameter", dbl},
                                                             {"NormalPressureAngleRad", dbl},
                                                             {"HelixAngleRad", dbl},
                                                             {"TransverseModule", dbl},
                                                             {"TransversePressureAngle", dbl},
                                                             {"TransversePressureAngleDeg", dbl},
                                                             {"PitchDiameter", dbl},
                                                             {"BaseDiameter", dbl},
                                                             {"BaseHelixAngle", dbl},
                                                             {"BaseHelixAngleDeg", dbl},
                                                             {"Lead", dbl},
                                                             {"NormalProfileShift", dbl},
                                                             {"TransverseProfileShift", dbl},
                                                             {"BaseSpaceAngle", dbl},
                                                             {"BaseSpaceAngleDeg", dbl},
                                                             {"ProfileShiftFromSpaceAngle", val},
                                                             {"OverBallDiameter", val},
                                                             {"DiametralOverBallDiameter", val},
                                                             {"BallContactDiameter", val},
                                                             {"SpanMeasurement", val},
                                                             {"SpanTeethNumber", dbl},
                                                             {"ThicknessAtDiameter", val},
                                                             {"BaseSpaceAngleForBall", val},
                                                             {"EquivalentModule", val},
                                                             {"EquivalentHelixAngle", val},
                                                             {"NormalToTransverseAllowance", dbl},
                                                             {"TransverseToNormalAllowance", dbl},
                                                             {"AllowanceToShift", dbl},
                                                             {"ShiftToAllowance", dbl},
                                                             {"Involute", val},
                                                             {"InverseInvolute", val},
                                                             {"InvolutePoints", val},
                                                             {"CirclePoints", val},
                                                             {"ToothCentreLinePoints", val},
                                                             {"BallCirclePoints", val},
                                                             {"BallSectionPoints", val}};
  const std::string prefix = "ToothThickness.";
  std::vector<std::pair<std::string, int>> table;
  for (int32_t i = 0; i < velEntryCount(); ++i) {
    const std::string name = velEntryName(i);
    if (name.rfind(prefix, 0) == 0) table.emplace_back(name.substr(prefix.size()), velEntryKind(i));
  }
  EXPECT_EQ(table, expected);
  for (const auto& [m, kind] : expected) EXPECT_NE(velFindEntry((prefix + m).c_str()), nullptr) << m;
}

// ---- point lists -------------------------------------------------------------

TEST(ToothThicknessPoints, InvoluteFlanksOfTheStandardGear) {
  const ToothThickness g = gear(30, 2, 20, 0);
  const PointList l = g.InvolutePoints(64, g.BaseSpaceAngleDeg());
  // Two flanks of 154 points and one gap row between them: 2 * 154 + 1 = 309.
  ASSERT_EQ(l.rows(), 309);
  EXPECT_EQ(l.base(), 1);
  const double rb = g.BaseDiameter() / 2;
  EXPECT_NEAR(std::hypot(rowX(l, 1), rowY(l, 1)), rb, 1e-12);
  // The last point stays short of the requested 64. The figures match steps of 0.2 degrees of
  // roll: 153 steps are 0.534 rad, and 56.3816 * sqrt(1 + 0.534^2) is 63.919, while one more step
  // would reach about 64.01.
  const double last = 2 * std::hypot(rowX(l, 154), rowY(l, 154));
  EXPECT_NEAR(last, 63.919, 5e-4);
  EXPECT_LT(last, 64);
  EXPECT_TRUE(l.isGap(155));
  // The second flank is the first mirrored in the y axis and in the same order, so row 155 + k
  // answers row k.
  EXPECT_EQ(rowX(l, 156), -rowX(l, 1));
  EXPECT_EQ(rowY(l, 156), rowY(l, 1));
  EXPECT_EQ(rowX(l, 309), -rowX(l, 154));
  // The first point lies at half the space angle to the right of the y axis.
  EXPECT_NEAR(std::atan2(rowX(l, 1), rowY(l, 1)), g.BaseSpaceAngle() / 2, 1e-12);
}

TEST(ToothThicknessPoints, InvoluteOnTheBaseCircleAndOutsideItsRange) {
  const ToothThickness g = gear(30, 2, 20, 0);
  // h is half of the 4 degree space angle, in radians. At the base circle the roll is zero, so
  // each flank shrinks to one point and the list has three rows.
  const double db = g.BaseDiameter(), h = 4 * kPi / 180 / 2;
  const PointList l = g.InvolutePoints(db, 4);
  ASSERT_EQ(l.rows(), 3);
  EXPECT_NEAR(rowX(l, 1), db / 2 * std::sin(h), 1e-13);
  EXPECT_NEAR(rowY(l, 1), db / 2 * std::cos(h), 1e-13);
  EXPECT_TRUE(l.isGap(2));
  EXPECT_EQ(rowX(l, 3), -rowX(l, 1));

  EXPECT_THROW(g.InvolutePoints(db * 0.99, 4), Failure);
  EXPECT_THROW(gear(0, 2, 20, 0).InvolutePoints(64, 4), Failure);
  // Up to 50000 points a flank fit the buffer; beyond that the list fails.
  EXPECT_EQ(g.InvolutePoints(db * 150, 4).rows() % 2, 1);
  // The roll in radians is nearly the ratio to the base diameter. At 0.2 degrees a step, 150 needs
  // about 43000 points a flank and fits, while 180 needs about 51600 and must fail rather than be
  // cut short.
  EXPECT_THROW(g.InvolutePoints(db * 180, 4), Failure);
  EXPECT_THROW(g.InvolutePoints(db * 1e9, 4), Failure);
}

TEST(ToothThicknessPoints, CircleAndCentreLines) {
  const ToothThickness g = gear(30, 2, 20, 0);
  const PointList c = g.CirclePoints(60);
  // One point per degree from 0 to 270, both ends included, so the row number is the angle. The
  // arc covers three quarters of a turn and is not closed.
  ASSERT_EQ(c.rows(), 271);
  EXPECT_EQ(c.base(), 0);
  EXPECT_EQ(rowX(c, 0), 30);
  EXPECT_EQ(rowY(c, 0), 0);
  EXPECT_NEAR(rowX(c, 90), 0, 1e-12);
  EXPECT_NEAR(rowY(c, 90), 30, 1e-12);
  EXPECT_NEAR(rowX(c, 270), 0, 1e-12);
  EXPECT_NEAR(rowY(c, 270), -30, 1e-12);
  // A negative diameter is not refused; it puts the first point on the other side of the origin.
  EXPECT_EQ(rowX(g.CirclePoints(-60), 0), -30);

  // Two lines from the origin, split by a gap. The y axis runs through the middle of a space, so
  // the neighbouring tooth centres lie half a pitch to each side: pi / 30 is 6 degrees, giving
  // about (3.66, 34.81) and its mirror image.
  const PointList t = g.ToothCentreLinePoints(70);
  ASSERT_EQ(t.rows(), 5);
  EXPECT_EQ(t.base(), 0);
  for (int r : {0, 3}) {
    // The origin cells are integer zeros, not doubles, and the host value comparison here pins
    // that type.
    EXPECT_EQ(t.x(r), Value::integer(0));
    EXPECT_EQ(t.y(r), Value::integer(0));
  }
  EXPECT_TRUE(t.isGap(2));
  EXPECT_NEAR(rowX(t, 1), 35 * std::sin(kPi / 30), 1e-13);
  EXPECT_NEAR(rowY(t, 1), 35 * std::cos(kPi / 30), 1e-13);
  EXPECT_EQ(rowX(t, 4), -rowX(t, 1));
  EXPECT_EQ(rowY(t, 4), rowY(t, 1));
  EXPECT_THROW(gear(0, 2, 20, 0).ToothCentreLinePoints(70), Failure);
}

TEST(ToothThicknessPoints, BallOutlines) {
  for (double z : {30.0, 31.0}) {
    const ToothThickness g = gear(z, 2, 20, 0);
    const PointList b = g.BallCirclePoints(3.5);
    // 120 steps of 3 degrees plus the closing point make 121 rows; row 30 is therefore the top of
    // the ball.
    ASSERT_EQ(b.rows(), 121);
    EXPECT_EQ(b.base(), 0);
    // Centred on the ball centre of the diametral measurement.
    const double c = 0.5 * g.DiametralOverBallDiameter(3.5) - 0.5 * 3.5;
    EXPECT_EQ(rowY(b, 0), c);
    EXPECT_EQ(rowX(b, 0), 1.75);
    EXPECT_NEAR(rowX(b, 120), rowX(b, 0), 1e-12);
    EXPECT_NEAR(rowY(b, 120), rowY(b, 0), 1e-12);
    EXPECT_NEAR(rowY(b, 30), c + 1.75, 1e-12);
    // A spur gear has a zero base helix, so the section through the ball is the full circle and
    // both lists must be identical.
    EXPECT_EQ(g.BallSectionPoints(3.5).toValue(), b.toValue()) << z;
  }
  const ToothThickness h = gear(27, 2.5, 20, 15);
  const PointList s = h.BallSectionPoints(4);
  // In a helical gear the section is narrowed across by the cosine of the base helix, here from 2
  // to about 1.94, while the centre height is unchanged.
  EXPECT_NEAR(rowX(s, 0), 2 * std::cos(h.BaseHelixAngle()), 1e-14);
  EXPECT_EQ(rowY(s, 0), rowY(h.BallCirclePoints(4), 0));
}

// ---- bad input -----------------------------------------------------------------

// Degenerate gears: every member gives a finite result or fails; none hangs,
// crashes or answers an infinity or a NaN.
TEST(ToothThicknessBadInput, DegenerateGearsFailOrStayFinite) {
  struct Bad {
    const char* what;
    double z, mn, an, b;
    std::string kind;
    double value, parameter;
  };
  const std::vector<Bad> gears = {
      {"no teeth", 0, 2, 20, 0, kNormal, 0, 0},
      {"no module", 30, 0, 20, 10, kNormal, 0, 0},
      {"no pressure angle", 30, 2, 0, 0, kSpan, 21, 4},
      {"right-angle helix", 30, 2, 20, 90, kNormal, 0, 0},
      {"right-angle pressure", 30, 2, 90, 0, kNormal, 0, 0},
      {"negative angles", 30, 2, -20, -15, kNormal, 0.1, 0},
      {"negative teeth", -30, 2, 20, 0, kNormal, 0, 0},
      {"obd too small", 30, 2, 20, 0, kObd, 50, 3.5},
      {"obd equals ball", 31, 2, 20, 0, kObd, 3.5, 3.5},
      {"obd on no teeth", 0, 2, 20, 0, kObd, 64, 3.5},
  };
  for (const Bad& bad : gears) {
    ToothThickness g = gear(bad.z, bad.mn, bad.an, bad.b);
    g.ThicknessKind = bad.kind;
    g.ThicknessValue = bad.value;
    g.MeasureParameter = bad.parameter;
    const std::vector<std::function<double()>> members = {
        [&] { return g.TransverseModule(); },
        [&] { return g.TransversePressureAngle(); },
        [&] { return g.BaseDiameter(); },
        [&] { return g.BaseHelixAngle(); },
        [&] { return g.Lead(); },
        [&] { return g.NormalProfileShift(); },
        [&] { return g.BaseSpaceAngleDeg(); },
        [&] { return g.ProfileShiftFromSpaceAngle(4); },
        [&] { return g.SpanTeethNumber(); },
        [&] { return g.SpanMeasurement(4); },
        [&] { return g.ThicknessAtDiameter(64); },
        [&] { return g.BaseSpaceAngleForBall(3.5); },
        [&] { return g.EquivalentModule(25); },
        [&] { return g.AllowanceToShift(0.1); },
        [&] { return g.NormalToTransverseAllowance(0.1); },
        // Balls far too small and far too large to touch the flank.
        [&] { return g.OverBallDiameter(0.01); },
        [&] { return g.OverBallDiameter(500); },
        [&] { return g.BallContactDiameter(0.01); },
        [&] { return g.BallContactDiameter(500); },
        [&] { return g.DiametralOverBallDiameter(3.5); },
        [&] { return static_cast<double>(g.BallSectionPoints(3.5).rows()); },
        [&] { return static_cast<double>(g.InvolutePoints(70, 4).rows()); },
    };
    for (std::size_t i = 0; i < members.size(); ++i) {
      try {
        EXPECT_TRUE(std::isfinite(members[i]())) << bad.what << " member " << i;
      } catch (const Failure&) {
      }
    }
  }
  // The zero divisors the gears above must hit.
  EXPECT_THROW(gear(0, 2, 20, 0).BaseSpaceAngle(), Failure);
  EXPECT_THROW(gear(0, 2, 20, 0).OverBallDiameter(3.5), Failure);
  EXPECT_THROW(gear(30, 0, 20, 10).BaseHelixAngle(), Failure);
  ToothThickness obd = gear(31, 2, 20, 0);
  obd.ThicknessKind = kObd;
  obd.ThicknessValue = 3.5;
  obd.MeasureParameter = 3.5;
  EXPECT_THROW(obd.NormalProfileShift(), Failure);
  obd.ThicknessValue = 50;  // too small for the gear: |c| > 1
  EXPECT_THROW(obd.NormalProfileShift(), Failure);
  ToothThickness span = gear(30, 2, 0, 0);
  span.ThicknessKind = kSpan;
  EXPECT_THROW(span.NormalProfileShift(), Failure);
  span.ThicknessKind = kCircular;
  EXPECT_THROW(span.NormalProfileShift(), Failure);
  EXPECT_THROW(span.ProfileShiftFromSpaceAngle(4), Failure);
}

}  // namespace
}  // namespace vel::gear
