// Generating steps, pass counts and pass tables.
//
// Notation, all of workGear: z teeth, mn normal module, d pitch diameter, db
// base diameter (mm); an normal pressure angle, at transverse pressure angle,
// b helix angle, bb base helix angle (radians; an_deg, b_deg the same in
// degrees); xn normal profile-shift coefficient. ra, rb, rf, r the radii of
// the blank tip, base, root and pitch circles. s and ha thickness and
// addendum of workHob. Degrees become radians as x * kPiOver180 (the
// module's pi/180), radians degrees as (180 * f) / pi; the two worksheet
// functions convert as (pi * x) / 180 and (180 / pi) * x.
#include "singlecutter/generating_passes.h"

#include <cmath>

#include "gear/gear_formulas.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"
#include "singlecutter/single_cutter_inputs.h"
#include "singlecutter/single_cutter_run.h"

namespace vel::singlecutter {

Flank machineFlank(double angle, double y, double z, double f) {
  return {angle - div(180 * f, kPi), y * vel::cos(f) - z * vel::sin(f), y * vel::sin(f) + z * vel::cos(f)};
}

void computeGeneratingSteps() {
  auto& s = singleCutterState();
  auto& g = workGearOf(s);
  auto& h = workHobOf(s);
  auto& tool = cutterOf(s);
  const double z = g.NumberOfTeeth;
  const double d = g.PitchDiameter();
  const double db = g.BaseDiameter();
  const double an = g.NormalPressureAngleRad();
  const double b = g.HelixAngleRad();
  const double bb = g.BaseHelixAngle();

  s.rootDiameter = h.RootDiameter(z, g.HelixAngle, g.NormalProfileShift());
  s.stepAngle = div(div(360, z) * s.startCount, s.gashCount);
  s.stepArc = d * (s.stepAngle / 360) * kPi;

  const double w = div(h.Thickness - 2 * h.Addendum * vel::tan(an), vel::cos(b));
  const double a1 = div(0.5 * w * 360, kPi * d);
  const double a2 = div(div(s.stockAllowance, vel::cos(bb)) * 360, kPi * db);
  s.angleOrigin = a1 - a2;

  s.toolInclination = g.NormalPressureAngle - tool.FlankAngle - s.tipCorrectionAngle;
  s.toolInclinationRad = s.toolInclination * kPiOver180;
  s.transverseInclination = vel::atan(div(vel::tan(s.toolInclinationRad), vel::cos(b)));
  s.effectiveHelixAngle = gear::computeArcSin(vel::cos(s.toolInclinationRad) * vel::sin(b));
}

void computePassCounts(int16_t /*col*/) {
  auto& s = singleCutterState();
  auto& g = workGearOf(s);
  const double db = g.BaseDiameter();
  const double at = g.TransversePressureAngle();
  const double ra = s.blankTipDiameter / 2;
  const double rb = db / 2;
  const double rf = s.rootDiameter / 2;
  const double r = g.PitchDiameter() / 2;

  // The usable length of the line of action; a root circle inside the base
  // circle lets the tool use it from the base circle on.
  const double tipRoll = vel::sqrt(ra * ra - rb * rb);
  const double lineLength = db <= s.rootDiameter ? tipRoll - vel::sqrt(rf * rf - rb * rb) : tipRoll;
  const double tipLength = tipRoll - vel::sqrt(r * r - rb * rb) + vel::cos(at) * (kPi * g.NormalModule * 0.5);

  s.computedTipCount = wholePart(div(div(vel::cos(at) * tipLength, kPi * db) * 360, s.stepAngle)) + 1;
  s.computedRootCount =
      wholePart(div(div(vel::cos(at) * (lineLength - tipLength), kPi * db) * 360, s.stepAngle));
  if (s.computedTipCount < 0) s.computedTipCount = 0;
  if (s.computedRootCount < 0) s.computedRootCount = 0;

  if (s.manualCountSwitch == kSwitchOn) {
    s.tipPassCount = s.manualTipCount;
    s.rootPassCount = s.manualRootCount;
  } else {
    s.tipPassCount = s.computedTipCount;
    s.rootPassCount = s.computedRootCount;
  }
}

void computeFinishingPasses(int16_t orient) {
  auto& s = singleCutterState();
  auto& g = workGearOf(s);
  auto& tool = cutterOf(s);
  const double an = g.NormalPressureAngleRad();
  const double at = g.TransversePressureAngle();
  const double b = g.HelixAngleRad();

  // Every pass gets a block in the chart arrays. Counts whose blocks would
  // run past the sheet's last row could never be written, and building them
  // costs seconds and a great deal of memory first: refused before any pass.
  if (s.rootPassCount + s.tipPassCount + 1 > result_layout::kMaxChartPasses) {
    refuse("パス数が多すぎるため、計算結果をシートに書き込めません。", "計算を中止します。");
  }
  // A negative total leaves no pass: the table refuses it.
  const int n = toInt16(s.rootPassCount + s.tipPassCount);
  s.passTable = DoubleTable(0, n, 0, 2);
  s.machiningCoordinates = DoubleTable(0, n, 0, 5);
  s.referenceOffset = tool.ReferenceOffset(s.toolInclination, g.HelixAngle);
  const double f = orient * kPiOver180 - s.transverseInclination;

  double t = 0;
  if (s.tipRadiusCorrectionSwitch == kSwitchOn) {
    const double radius = tool.TipRadius;
    const double theta = s.tipCorrectionAngle * kPiOver180;
    t = div((vel::tan(0.25 * kPi - (an - theta) * 0.5) - vel::tan(0.25 * kPi - an * 0.5)) * radius +
                div(s.tipCorrectionLength, vel::cos(an)),
            vel::cos(b));
  }

  for (s.passIndex = 0; s.passIndex <= n; ++s.passIndex) {
    const int k = s.passIndex;
    double c = 0;
    double v = 0;
    if (s.tipShiftSwitch == kSwitchOn && s.tipShiftPasses >= k) {
      if (s.tipShiftPasses > s.tipPassCount) {
        msgBox(std::string("歯先加工時工具シフトの修正回数が歯先加工回数より多く設定されています。") + kCrLf +
               "修正回数を歯先加工回数にして計算を行います。");
        s.tipShiftPasses = toInt16(s.tipPassCount);
      }
      // The shift falls linearly to none at pass tipShiftPasses; with no
      // shift pass at all (0 set, or no tip pass to take it) nothing shifts.
      if (s.tipShiftPasses > 0) {
        c = div((s.tipShiftPasses - k) * s.tipShiftAmount, s.tipShiftPasses);
        v = -vel::tan(at) * c;
      }
    }
    s.passTable.at(k, 0) = (s.stepAngle * s.tipPassCount - k * s.stepAngle) + s.angleOrigin;
    s.passTable.at(k, 1) = (s.stepArc * s.tipPassCount - k * s.stepArc) + v - t;
    s.passTable.at(k, 2) = 0.5 * s.rootDiameter + c;
    const double y = s.passTable.at(k, 1) + s.referenceOffset.X;
    const double z = s.passTable.at(k, 2) + s.referenceOffset.Y;
    const Flank one = machineFlank(s.passTable.at(k, 0), y, z, f);
    s.machiningCoordinates.at(k, 0) = one.A;
    s.machiningCoordinates.at(k, 1) = one.B;
    s.machiningCoordinates.at(k, 2) = one.C;
    if (orient == kOrientHorizontal) {
      s.machiningCoordinates.at(k, 3) = -one.A;
      s.machiningCoordinates.at(k, 4) = -one.B;
      s.machiningCoordinates.at(k, 5) = one.C;
    } else if (orient == kOrientVertical) {
      s.machiningCoordinates.at(k, 3) = -180 - one.A;
      s.machiningCoordinates.at(k, 4) = one.B;
      s.machiningCoordinates.at(k, 5) = -one.C;
    }
  }
}

void computeRootOffsetPasses(int16_t orient) {
  auto& s = singleCutterState();
  auto& g = workGearOf(s);
  auto& h = workHobOf(s);
  auto& tool = cutterOf(s);
  // No rows read leaves upper bound -1, which the table refuses.
  const int n = s.rootOffsets.empty() ? -1 : s.rootOffsets.upper1();
  s.passTable = DoubleTable(0, n, 0, 2);
  s.machiningCoordinates = DoubleTable(0, n, 0, 2);
  s.rootDiameter = h.RootDiameter(g.NumberOfTeeth, g.HelixAngle, g.NormalProfileShift());
  s.toolInclination = 0;
  const ToolOffset q = tool.ReferenceOffset(0, g.HelixAngle);
  const double f = orient * kPiOver180;

  for (s.passIndex = 0; s.passIndex <= n; ++s.passIndex) {
    const int i = s.passIndex;
    s.passTable.at(i, 0) = 0;
    s.passTable.at(i, 1) = s.rootOffsets.at(i, 2) - q.X;
    s.passTable.at(i, 2) = (0.5 * s.rootDiameter + s.rootOffsets.at(i, 1)) - q.Y;
    const double y = s.passTable.at(i, 1) + q.X;
    const double z = s.passTable.at(i, 2) + q.Y;
    const Flank one = machineFlank(s.passTable.at(i, 0), y, z, f);
    s.machiningCoordinates.at(i, 0) = one.A;
    s.machiningCoordinates.at(i, 1) = one.B;
    s.machiningCoordinates.at(i, 2) = one.C;
  }
}

void reversePassRows(DoubleTable& passes, DoubleTable& coordinates) {
  const int n = passes.upper1();
  // Both tables must hold rows 0..n in the finishing shape before anything
  // moves, so a mismatch cannot leave half a reversal behind.
  if (passes.empty() || coordinates.empty() || passes.lower1() != 0 || coordinates.lower1() != 0 ||
      coordinates.upper1() < n || passes.upper2() < 2 || coordinates.upper2() < 5)
    fail(ErrorNumber::SubscriptRange, "the pass tables do not have the finishing shape");
  const DoubleTable passCopy = passes;
  const DoubleTable coordinateCopy = coordinates;
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= 2; ++j) passes.at(i, j) = passCopy.at(n - i, j);
    for (int j = 0; j <= 5; ++j) coordinates.at(i, j) = coordinateCopy.at(n - i, j);
  }
}

void reversePassOrder() {
  auto& s = singleCutterState();
  reversePassRows(s.passTable, s.machiningCoordinates);
}

double computeOffsetTransverseAngleDeg(const Value& a, const Value& b, const Value& c) {
  const double x = (kPi * (toDouble(a) - toDouble(c))) / 180;
  const double y = (kPi * toDouble(b)) / 180;
  return (180 / kPi) * vel::atan(div(vel::tan(x), vel::cos(y)));
}

double computeOffsetBaseHelixAngleDeg(const Value& a, const Value& b, const Value& c) {
  const double x = (kPi * (toDouble(a) - toDouble(c))) / 180;
  const double y = (kPi * toDouble(b)) / 180;
  return (180 / kPi) * gear::computeArcSin(vel::cos(x) * vel::sin(y));
}

}  // namespace vel::singlecutter
