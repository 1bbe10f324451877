// The workbook's own formulas on a session with the library: values checked
// against textbook gear geometry of a helical, shifted gear, recalculation
// in automatic and manual mode, locked formula cells, and the rough set-up
// that reads F10 of ホブ創成図.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "host/model/workbook_sheets.h"
#include "host/runtime/failure.h"
#include "hostsim/hostsim.h"
#include "include/velcalc.h"

namespace vel::hostsim {
namespace {

constexpr const char* kHob = model::sheet::kHobGeneration.name;
constexpr const char* kThickness = model::sheet::kToothThickness.name;
constexpr const char* kShiftDesign = model::sheet::kShiftDesign.name;
constexpr double kPi = std::numbers::pi;

// Textbook geometry of a helical gear (normal system), written from the
// gear references, not from the library.
struct Gear {
  double z = 27, mn = 2.5, anDeg = 20, bDeg = 18;

  double an() const { return anDeg * kPi / 180; }
  double b() const { return bDeg * kPi / 180; }
  double at() const { return std::atan(std::tan(an()) / std::cos(b())); }
  double d() const { return z * mn / std::cos(b()); }
  double db() const { return d() * std::cos(at()); }
  double cosBb() const { return std::sqrt(1 - std::pow(std::sin(b()) * std::cos(an()), 2)); }

  static double inv(double a) { return std::tan(a) - a; }
  static double invInverse(double v) {
    double lo = 0, hi = 1.5;
    for (int i = 0; i < 200; ++i) (inv(0.5 * (lo + hi)) < v ? lo : hi) = 0.5 * (lo + hi);
    return 0.5 * (lo + hi);
  }
  // Span measurement over k teeth.
  double span(double k, double xn) const {
    return mn * std::cos(an()) * ((k - 0.5) * kPi + z * inv(at())) + 2 * xn * mn * std::sin(an());
  }
  // Ideal number of teeth spanned (tangent points on the reference
  // cylinder), before rounding to a whole tooth.
  double idealSpanTeeth(double xn) const {
    const double q = xn / z, a = std::pow(std::cos(b()), 2) + std::pow(std::tan(an()), 2);
    const double r = std::sqrt(std::pow(1 / std::cos(b()) + 2 * q, 2) * a - 1);
    return (r * (1 + std::pow(std::sin(b()), 2) / a) - inv(at()) - 2 * q * std::tan(an())) * z / kPi + 0.5;
  }
  // The ball centre's transverse pressure angle, and the over-ball
  // diameter (balls in opposite spaces, or nearest opposite for odd z).
  double ballCentreAngle(double dp, double xn) const {
    return invInverse(inv(at()) + dp / (z * mn * std::cos(an())) - kPi / (2 * z) +
                      2 * xn * std::tan(an()) / z);
  }
  double overBall(double dp, double xn) const {
    const double odd = std::fmod(z, 2) != 0 ? std::cos(kPi / (2 * z)) : 1;
    return db() / std::cos(ballCentreAngle(dp, xn)) * odd + dp;
  }
  // Root diameter a rack of addendum hk cuts at shift xn.
  double rootDiameter(double hk, double xn) const { return d() + 2 * xn * mn - 2 * hk; }
};

double number(const Value& v) {
  EXPECT_TRUE(v.isNumeric()) << "not a number";
  return v.isNumeric() ? v.rawDouble() : std::nan("");
}

class WorkbookFormulas : public ::testing::Test {
 protected:
  void SetUp() override {
    session.bind();
    enterGear(gear);
  }
  void TearDown() override {
    EXPECT_TRUE(session.user().unexpected().empty());
    session.tearDown();
  }

  void enterGear(const Gear& g) {
    const std::pair<const char*, double> cells[] = {
        {"C5", g.z}, {"C6", g.mn}, {"C7", g.anDeg}, {"C8", g.bDeg}};
    for (const auto& [a, v] : cells) session.enter(kHob, a, v);
  }
  // The thickness specification at cutting of ホブ創成図.
  void enterSpec(const char* kind, double value, double parameter) {
    session.enter(kHob, "C9", Value::text(kind));
    session.enter(kHob, "C10", value);
    session.enter(kHob, "C12", parameter);
  }
  double cellNumber(const char* sheet, const char* a1) { return number(session.sheet(sheet)->cell(a1)); }

  Session session{[](const std::string& name) { return velFindEntry(name.c_str()); }};
  Gear gear;
  const double xn = 0.4;
};

TEST_F(WorkbookFormulas, ProfileShiftOfTheHobSheetFollowsEveryThicknessKind) {
  const double dp = 4.5;
  const struct {
    const char* kind;
    double value, parameter;
  } cases[] = {
      {"歯直転位係数", xn, 0},
      {"軸直転位係数", xn * std::cos(gear.b()), 0},
      {"OBD", gear.overBall(dp, xn), dp},
      {"ﾏﾀｷﾞ歯厚", gear.span(5, xn), 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    enterSpec(c.kind, 0, c.parameter);
    session.enter(kHob, "C10", c.value);  // F10 follows the value at cutting
    EXPECT_NEAR(cellNumber(kHob, "F10"), xn, 1e-9);
  }
  EXPECT_EQ(session.workbook().formulas().formulaText(*session.sheet(kHob), 10, 6),
            "=computeShiftByMethod(C5,C6,C7,C8,C10,C12,C9)");

  // A kind the function does not know answers Empty, which the host shows as 0.
  session.enter(kHob, "C9", Value::text("ﾋﾟｯﾁ円上円弧歯厚"));
  EXPECT_EQ(session.sheet(kHob)->cell("F10"), Value::number(0));
  // An over-ball diameter too small for the gear: the function fails.
  enterSpec("OBD", 10, dp);
  EXPECT_EQ(session.sheet(kHob)->cell("F10"), Value::error(kErrorValue));
}

TEST_F(WorkbookFormulas, RecommendedHobDataIsTheStandardBasicRackForTheModule) {
  const double expected[] = {1.25 * gear.mn, kPi * gear.mn / 2, 2.25 * gear.mn, 0.38 * gear.mn};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(number(session.sheet(kHob)->cell(19 + i, 6)), expected[i], 1e-12);
  session.enter(kHob, "C6", 4.0);
  EXPECT_NEAR(cellNumber(kHob, "F21"), 9, 1e-12);
}

TEST_F(WorkbookFormulas, ToothThicknessCalculatorShowsTheSpecificationInEveryKind) {
  session.enter(kThickness, "C12", Value::text("歯直転位係数"));
  session.enter(kThickness, "C13", xn);
  EXPECT_NEAR(cellNumber(kThickness, "G11"), xn, 1e-12);
  EXPECT_NEAR(cellNumber(kThickness, "G12"), xn * std::cos(gear.b()), 1e-12);
  // The span over the nearest whole number of teeth to the ideal one.
  const double k = std::round(gear.idealSpanTeeth(xn));
  EXPECT_EQ(k, 5);
  EXPECT_EQ(session.sheet(kThickness)->cell("J15"), Value::number(k));
  EXPECT_NEAR(cellNumber(kThickness, "G15"), gear.span(k, xn), 1e-9);
  // The ball of J13 touches both flanks on the reference cylinder: from its
  // over-ball diameter, the centre's pressure angle less the ball's
  // transverse radius on the base tangent gives the contact at the
  // transverse pressure angle.
  const double dp = cellNumber(kThickness, "J13");
  const double overBall = cellNumber(kThickness, "G13");
  EXPECT_NEAR(overBall, gear.overBall(dp, xn), 1e-9);
  const double rb = gear.db() / 2;
  const double even = (overBall - dp) / std::cos(kPi / (2 * gear.z));
  const double phi = std::acos(gear.db() / even);
  const double contact = std::atan(std::tan(phi) - dp / (2 * gear.cosBb()) / rb);
  EXPECT_NEAR(contact, gear.at(), 1e-9);

  // Given as an over-ball diameter: the same shift, over the given ball.
  session.enter(kThickness, "C12", Value::text("OBD"));
  session.enter(kThickness, "C14", 4.5);
  session.enter(kThickness, "C13", gear.overBall(4.5, xn));
  EXPECT_NEAR(cellNumber(kThickness, "G11"), xn, 1e-9);
  EXPECT_EQ(session.sheet(kThickness)->cell("J13"), Value::number(4.5));
  EXPECT_NEAR(cellNumber(kThickness, "G13"), gear.overBall(4.5, xn), 1e-9);
  EXPECT_NEAR(cellNumber(kThickness, "G15"), gear.span(k, xn), 1e-9);
}

TEST_F(WorkbookFormulas, ShiftDesignSheetGivesTheNormalData) {
  // A gear designed in the transverse plane: mt = mn / cos b, tan at = tan an / cos b.
  session.enter(kShiftDesign, "C5", gear.mn / std::cos(gear.b()));
  session.enter(kShiftDesign, "C6", gear.at() * 180 / kPi);
  session.enter(kShiftDesign, "C7", gear.bDeg);
  EXPECT_NEAR(cellNumber(kShiftDesign, "C12"), gear.anDeg, 1e-12);
  EXPECT_NEAR(cellNumber(kShiftDesign, "C13"), gear.mn, 1e-12);
  EXPECT_NEAR(cellNumber(kShiftDesign, "C14"), gear.bDeg, 1e-12);
}

TEST_F(WorkbookFormulas, ManualCalculationWaitsForCalculate) {
  enterSpec("歯直転位係数", 0.1, 0);
  auto& app = session.application();
  app.setCalculation(model::kCalculationManual);
  session.enter(kHob, "C10", xn);
  EXPECT_NEAR(cellNumber(kHob, "F10"), 0.1, 1e-12);
  app.calculate();
  EXPECT_NEAR(cellNumber(kHob, "F10"), xn, 1e-12);
  session.enter(kHob, "C10", 0.2);
  app.setCalculation(model::kCalculationAutomatic);  // the switch back brings it up to date
  EXPECT_NEAR(cellNumber(kHob, "F10"), 0.2, 1e-12);
}

TEST_F(WorkbookFormulas, FormulaCellsAreLockedAndAValueReplacesTheFormula) {
  enterSpec("歯直転位係数", xn, 0);
  const std::pair<const char*, const char*> formulaCells[] = {
      {kHob, "F10"}, {kHob, "F22"}, {kThickness, "G11"}, {kThickness, "J15"}, {kShiftDesign, "C13"}};
  for (const auto& [sheet, a1] : formulaCells) {
    SCOPED_TRACE(std::string(sheet) + "!" + a1);
    const Value before = session.sheet(sheet)->cell(a1);
    EXPECT_THROW(session.enter(sheet, a1, 1.5), Failure);
    EXPECT_EQ(session.sheet(sheet)->cell(a1), before);
  }
  session.enter(kHob, "C10", 0.3);
  EXPECT_NEAR(cellNumber(kHob, "F10"), 0.3, 1e-12);

  // On the unprotected sheet the value goes in and the formula is gone.
  auto hob = session.sheet(kHob);
  hob->unprotect();
  hob->range("F10")->setValue(0.05);
  session.enter(kHob, "C10", 0.25);
  EXPECT_EQ(hob->cell("F10"), Value::number(0.05));
  EXPECT_EQ(session.workbook().formulas().formulaText(*hob, 10, 6), "");
}

TEST(WorkbookFormulasWithoutLibrary, WorksheetFunctionsAreUnknownNames) {
  auto wb = makeStandardWorkbook();
  wb->sheet(kHob)->put("C9", Value::text("歯直転位係数"));
  EXPECT_EQ(wb->sheet(kHob)->cell("F10"), Value::error(kErrorName));
  wb->sheet(kHob)->put("C6", 2.0);
  EXPECT_EQ(wb->sheet(kHob)->cell("F19"), Value::number(2.5));  // the host's own arithmetic still works
}

// A rough set-up reads the gear's shift from F10: with the thickness input
// typed as a span measurement, its passes sit on the root circle that the
// hob cuts at that shift.
TEST_F(WorkbookFormulas, RoughSetupOfAShiftedGearIsPlacedAtTheGeneratedRoot) {
  const double hk = 1.25 * gear.mn;
  const std::pair<const char*, Value> hobCells[] = {{"C11", 0.0},
                                                    {"C13", 78.0},
                                                    {"C14", 60.0},
                                                    {"C17", 1.0},
                                                    {"C18", 10.0},
                                                    {"C19", hk},
                                                    {"C20", gear.mn * kPi / 2},
                                                    {"C21", 2.25 * gear.mn},
                                                    {"C22", 0.75},
                                                    {"C23", Value::text("なし")},
                                                    {"C24", 0.0},
                                                    {"C25", 0.0},
                                                    {"C26", Value::text("なし")},
                                                    {"C27", 0.0},
                                                    {"C28", 0.0},
                                                    {"C29", 0.0}};
  for (const auto& [a, v] : hobCells) session.enter(kHob, a, v);
  enterSpec("ﾏﾀｷﾞ歯厚", gear.span(5, xn), 5);
  session.call("recalculateHobGeneration");
  const double df = gear.rootDiameter(hk, xn);
  EXPECT_NEAR(cellNumber(kHob, "S11"), df, 1e-9);

  auto tools = session.sheet(model::sheet::kToolList.name);
  tools->put(3, 4, Value::text("T1"));
  const double toolRows[] = {0.5, 0, 20, 5, 30, 10};
  for (int i = 0; i < 6; ++i) tools->put(4 + i, 4, toolRows[i]);
  auto setup = session.sheet(model::sheet::kSingleCutterDiagram.name);
  setup->put("M2", Value::text("T1"));
  setup->put("G13", 0.0);  // one pass on the root, on the tooth space's centre line
  setup->put("H13", 0.0);
  session.call("runRoughSetup1");

  EXPECT_TRUE(session.user().messageBoxes().empty());
  // Orientation 90: the pass radius is the machining X, negated.
  EXPECT_NEAR(cellNumber(model::sheet::kMachiningCoordinates.name, "AB8"), -df / 2, 1e-9);
}

}  // namespace
}  // namespace vel::hostsim
