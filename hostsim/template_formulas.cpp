// The workbook's own cell formulas: the cells the library reads as results
// of the workbook rather than of its own runs.
//
// Gear notation as on ホブ創成図: z = C5 teeth, mn = C6 normal module (mm),
// an = C7 normal pressure angle and b = C8 helix angle (degrees). The host's
// trigonometry takes radians (RADIANS, DEGREES and PI() are the host's own,
// with the double nearest to pi, not the library's shorter pi); the gear
// quantities come from the library's worksheet functions, as the workbook's
// formulas call them.
#include <cmath>
#include <string>
#include <vector>

#include "host/model/sheet_cells.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/arith.h"
#include "hostsim/formulas.h"
#include "hostsim/workbook.h"

namespace vel::hostsim {

namespace {

// The host's PI().
constexpr double kHostPi = 3.141592653589793;

constexpr const char* kHob = model::sheet::kHobGeneration.name;
constexpr const char* kThickness = model::sheet::kToothThickness.name;
constexpr const char* kShiftDesign = model::sheet::kShiftDesign.name;

// The cells the library reads of these sheets; the formulas' own texts say
// what they read.
namespace gen = model::cells::hob_generation;
namespace calc = model::cells::tooth_thickness;
namespace design = model::cells::shift_design;

double radians(double deg) { return deg * kHostPi / 180; }
double degrees(double rad) { return rad * 180 / kHostPi; }
double hostDivide(double a, double b) {
  if (b == 0) throw FormulaError{kErrorDivideByZero};
  return a / b;
}

// The host's "=" of a cell and a text: texts compare without regard to the
// case of ASCII letters, an empty cell equals the empty text, a number never
// equals a text.
bool hostEquals(const Value& v, const std::string& text) {
  if (v.isEmpty()) return text.empty();
  if (!v.isText() || v.rawText().size() != text.size()) return false;
  auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
  for (std::size_t i = 0; i < text.size(); ++i)
    if (lower(v.rawText()[i]) != lower(text[i])) return false;
  return true;
}

// The gear of ホブ創成図 as the worksheet functions take it: z, mn, an, b.
std::vector<Value> gearOf(FormulaContext& c) {
  return {c.cell(kHob, gen::kTeethCell), c.cell(kHob, gen::kModuleCell),
          c.cell(kHob, gen::kPressureAngleCell), c.cell(kHob, gen::kHelixAngleCell)};
}

std::vector<Value> with(std::vector<Value> first, std::initializer_list<Value> more) {
  first.insert(first.end(), more);
  return first;
}

void addHobGenerationFormulas(Formulas& f) {
  // The normal profile-shift coefficient that the thickness specification
  // at cutting means (kind C9, value C10, ball diameter or teeth spanned C12).
  f.add(kHob, gen::kProfileShiftCell, "=computeShiftByMethod(C5,C6,C7,C8,C10,C12,C9)", [](FormulaContext& c) {
    return c.call("computeShiftByMethod", with(gearOf(c), {c.cell("C10"), c.cell("C12"), c.cell("C9")}));
  });
  // Recommended hob data: the tool rack of the standard basic rack for the
  // module (profile A of the textbook standard): hob addendum 1.25 mn (the
  // gear's dedendum), tooth thickness half the pitch, whole depth 2.25 mn,
  // tip radius 0.38 mn (the rack's root fillet).
  f.add(kHob, gen::kRecommendedAddendumCell, "=1.25*C6",
        [](FormulaContext& c) { return Value::number(1.25 * c.number("C6")); });
  f.add(kHob, gen::kRecommendedThicknessCell, "=PI()*C6/2",
        [](FormulaContext& c) { return Value::number(kHostPi * c.number("C6") / 2); });
  f.add(kHob, gen::kRecommendedWholeDepthCell, "=2.25*C6",
        [](FormulaContext& c) { return Value::number(2.25 * c.number("C6")); });
  f.add(kHob, gen::kRecommendedTipRadiusCell, "=0.38*C6",
        [](FormulaContext& c) { return Value::number(0.38 * c.number("C6")); });
}

// The tooth-thickness calculator: the gear of ホブ創成図, one specification
// (kind C12, value C13, ball diameter or teeth spanned C14) shown in all
// four kinds. G11 comes first: the other values are measured on its shift.
void addToothThicknessFormulas(Formulas& f) {
  f.add(
      kThickness, calc::kNormalShiftCell,
      "=computeShiftByMethod(ホブ創成図!C5,ホブ創成図!C6,ホブ創成図!C7,ホブ創成図!C8,C13,C14,C12)",
      [](FormulaContext& c) {
        return c.call("computeShiftByMethod", with(gearOf(c), {c.cell("C13"), c.cell("C14"), c.cell("C12")}));
      });
  // Transverse coefficient xt = xn cos b.
  f.add(kThickness, calc::kTransverseShiftCell, "=G11*COS(RADIANS(ホブ創成図!C8))", [](FormulaContext& c) {
    return Value::number(c.number("G11") * vel::cos(radians(c.number(kHob, "C8"))));
  });
  // The ball diameter: the one given for "OBD", else the ball that touches
  // both flanks on the reference circle. In the transverse plane its centre
  // lies at the pressure angle phi = at + pi/(2z) - 2 xn tan(an)/z, and
  // dp = z mn cos(an) (tan phi - tan at).
  f.add(kThickness, calc::kBallDiameterCell,
        "=IF(C12=\"OBD\",C14,ホブ創成図!C5*ホブ創成図!C6*COS(RADIANS(ホブ創成図!C7))*(TAN("
        "computeTransversePressureAngle("
        "ホブ創成図!C7,ホブ創成図!C8)+PI()/(2*ホブ創成図!C5)-2*G11*TAN(RADIANS(ホブ創成図!C7))/"
        "ホブ創成図!C5)-TAN("
        "computeTransversePressureAngle(ホブ創成図!C7,ホブ創成図!C8))))",
        [](FormulaContext& c) {
          if (hostEquals(c.cell("C12"), "OBD")) return c.cell("C14");
          const double z = c.number(kHob, "C5");
          const double mn = c.number(kHob, "C6");
          const double an = radians(c.number(kHob, "C7"));
          const double at = FormulaContext::numberOf(
              c.call("computeTransversePressureAngle", {c.cell(kHob, "C7"), c.cell(kHob, "C8")}));
          const double phi =
              at + hostDivide(kHostPi, 2 * z) - hostDivide(2 * c.number("G11") * vel::tan(an), z);
          return Value::number(z * mn * vel::cos(an) * (vel::tan(phi) - vel::tan(at)));
        });
  f.add(kThickness, calc::kOverBallCell,
        "=computeOverBallDiameter(ホブ創成図!C5,ホブ創成図!C6,ホブ創成図!C7,ホブ創成図!C8,J13,G11)",
        [](FormulaContext& c) {
          return c.call("computeOverBallDiameter", with(gearOf(c), {c.cell("J13"), c.cell("G11")}));
        });
  // Teeth spanned: the one given for "ﾏﾀｷﾞ歯厚", else the span function's
  // value (which already holds the half tooth) rounded to a whole tooth.
  f.add(kThickness, calc::kSpanTeethCell,
        "=IF(C12=\"ﾏﾀｷﾞ歯厚\",C14,ROUND(computeSpanTeethNumber(ホブ創成図!C5,ホブ創成図!C7,ホブ創成図!C8,G11)"
        ",0))",
        [](FormulaContext& c) {
          if (hostEquals(c.cell("C12"), "ﾏﾀｷﾞ歯厚")) return c.cell("C14");
          const Value k = c.call("computeSpanTeethNumber",
                                 {c.cell(kHob, "C5"), c.cell(kHob, "C7"), c.cell(kHob, "C8"), c.cell("G11")});
          return Value::number(std::round(FormulaContext::numberOf(k)));
        });
  f.add(kThickness, calc::kSpanCell,
        "=computeSpanMeasurement(ホブ創成図!C5,ホブ創成図!C6,ホブ創成図!C7,ホブ創成図!C8,J15,G11)",
        [](FormulaContext& c) {
          return c.call("computeSpanMeasurement", with(gearOf(c), {c.cell("J15"), c.cell("G11")}));
        });
}

// The shift design sheet gives a gear designed in the transverse plane
// (transverse module C5, transverse pressure angle C6, helix angle C7) in the
// normal data that ホブ創成図 takes: an = atan(tan at cos b), mn = mt cos b.
void addShiftDesignFormulas(Formulas& f) {
  f.add(kShiftDesign, design::kPressureAngleCell, "=DEGREES(ATAN(TAN(RADIANS(C6))*COS(RADIANS(C7))))",
        [](FormulaContext& c) {
          return Value::number(
              degrees(vel::atan(vel::tan(radians(c.number("C6"))) * vel::cos(radians(c.number("C7"))))));
        });
  f.add(kShiftDesign, design::kModuleCell, "=C5*COS(RADIANS(C7))",
        [](FormulaContext& c) { return Value::number(c.number("C5") * vel::cos(radians(c.number("C7")))); });
  f.add(kShiftDesign, design::kHelixAngleCell, "=C7", [](FormulaContext& c) { return c.cell("C7"); });
}

}  // namespace

void addTemplateFormulas(Workbook& book) {
  Formulas& f = book.formulas();
  addHobGenerationFormulas(f);
  addToothThicknessFormulas(f);
  addShiftDesignFormulas(f);
  // The results the workbook holds before any session lends it the
  // library's functions.
  f.calculate();
}

}  // namespace vel::hostsim
