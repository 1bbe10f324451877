// A helical, shifted single-cutter job in which every helical and
// inclination term of the calculation shows, and its gear geometry worked
// out from the textbook formulas.
//
// Gear z 18, mn 2, alpha_n 20, beta 20 degrees; finishing set-up 1 with
// xn 0.3 and a stock of 0.05 per flank; hob ha 2.5 and s 3 (thinner than
// half a pitch, so its datum addendum is not ha); a tool of flank angle 18
// with the tip correction (3 degrees, 0.1 mm) and the tool shift (0.06 mm
// over 2 passes) on. The blank of 42.31 mm puts the tip side 10.986 steps
// long: a count of 11, where the normal instead of the transverse pressure
// angle in the tip-side length would make it 12; the root side is 5.966
// steps, where the normal angle in the root count would make it 6.
#pragma once

#include <cmath>

#include "tests/singlecutter/cutter_workbook.h"

namespace vel::singlecutter::testing {

struct HelicalJob {
  // Inputs.
  double z = 18, mn = 2, alphaNDeg = 20, betaDeg = 20, xn = 0.3, stock = 0.05;
  double blank = 42.31, ha = 2.5, s = 3, wholeDepth = 4.5, hobTipRadius = 0.75;
  double flankDeg = 18, tipCorrectionDeg = 3, tipCorrectionLength = 0.1, toolTipRadius = 0.5;
  double shiftAmount = 0.06;
  int shiftPasses = 2;
  double starts = 1, gashes = 10;

  static double rad(double deg) { return deg * (kPi / 180); }

  // Transverse geometry: tan(alpha_t) = tan(alpha_n) / cos(beta); the
  // pitch diameter z·mn/cos(beta); the base circle d·cos(alpha_t); the base
  // helix tan(beta_b) = (db/d)·tan(beta).
  double alphaN() const { return rad(alphaNDeg); }
  double beta() const { return rad(betaDeg); }
  double alphaT() const { return std::atan(std::tan(alphaN()) / std::cos(beta())); }
  double d() const { return z * (mn / std::cos(beta())); }
  double db() const { return d() * std::cos(alphaT()); }
  double betaB() const { return std::atan((db() / d()) * std::tan(beta())); }
  // The hob's datum line lies (pi·mn/2 - s)/2 / tan(alpha) above its
  // thickness line; put on the reference circle shifted by xn·mn, its tip
  // line cuts the root circle.
  double datumAddendum() const { return ha + (kPi * mn / 2 - s) * 0.5 / std::tan(alphaN()); }
  double df() const { return d() - 2 * datumAddendum() + 2 * mn * xn; }
  // One pass turns the gear by one gash of a hob of `starts` starts.
  double stepAngle() const { return (360 / z) * starts / gashes; }
  double stepArc() const { return d() * (stepAngle() / 360) * kPi; }
  // The tool leans by the gear's pressure angle less its flank angle less
  // the tip correction angle.
  double inclinationDeg() const { return alphaNDeg - flankDeg - tipCorrectionDeg; }
};

// Overwrites the worked spur job of CutterWorkbook with the helical one.
class HelicalWorkbook : public CutterWorkbook {
 protected:
  void SetUp() override {
    CutterWorkbook::SetUp();
    auto& hob = sheet(kHobSheet);
    hob.put("C5", job.z);
    hob.put("C6", job.mn);
    hob.put("C7", job.alphaNDeg);
    hob.put("C8", job.betaDeg);
    hob.put("C13", job.blank);
    hob.put("C19", job.ha);
    hob.put("C20", job.s);
    hob.put("C21", job.wholeDepth);
    hob.put("C22", job.hobTipRadius);
    ToolRows tool;
    tool.tipRadius = job.toolTipRadius;
    tool.flankAngle = job.flankDeg;
    putTool(4, kToolName, tool);
    putSetup(12, 3, job.xn);
    putSetup(13, 3, job.stock);
    putSetup(15, 3, job.starts);
    putSetup(16, 3, job.gashes);
    putSetup(22, 3, Value::text(kOn));
    putSetup(23, 3, job.shiftAmount);
    putSetup(24, 3, static_cast<double>(job.shiftPasses));
    putSetup(29, 3, Value::text(kOn));
    putSetup(30, 3, job.tipCorrectionDeg);
    putSetup(31, 3, job.tipCorrectionLength);
  }
  HelicalJob job;
};

}  // namespace vel::singlecutter::testing
