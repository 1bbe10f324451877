// The hob tooth outline and the checks that decide whether it can be drawn.
//
// Frame of the outline (mm): x = 0 on the centre line of the hob tooth, x
// positive to the right; y = 0 on the datum line, positive towards the hob
// root, so the tip line lies at y = -DA and the bottom of the tooth space at
// y = h - DA. The outline runs from right to left: the bottom of the tooth
// space right of the tooth, down the right flank (chamfer flank, main flank,
// transition, protuberance flank), round the right tip corner to the tip
// line, then the mirror image up to the left. Notation as in hob_profile.h;
// W0 = RootLandHalfWidth, TRH = TipRadiusHeight, PTH =
// ProtuberanceTransitionHeight, Rmax = MaxTipRadius; tip-arc angles in
// degrees, turned into radians with the class's pi/180.
#include <cmath>
#include <vector>

#include "gear/gear_formulas.h"
#include "hob/hob_profile.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"

namespace vel::hob {

namespace {

constexpr const char* kStopDrawing = "描画を中止します。";

std::string lines(std::initializer_list<const char*> parts) {
  std::string text;
  for (const char* p : parts) {
    if (!text.empty()) text += kCrLf;
    text += p;
  }
  return text;
}

}  // namespace

void HobProfile::normaliseSwitches() {
  if (Chamfer == kSwitchOff) {
    ChamferHeight = WholeDepth;
    ChamferAngle = 0;
  }
  if (Protuberance == kSwitchOff) {
    ProtuberanceAmount = 0;
    ProtuberanceHeight = TipRadiusHeight();
    ProtuberanceAngle = 0;
  }
}

std::optional<std::string> HobProfile::profileRefusal() const {
  // A switch text other than "なし" counts as a protuberance here.
  if (Protuberance != kSwitchOff && (ProtuberanceAngle > PressureAngle || ProtuberanceAngle <= 0))
    return lines({"プロチュ角度が正しく有りません。", kStopDrawing});
  if (RootLandHalfWidth() < 0)
    return lines({"ホブの刃底が成立していません。", "刃丈や歯先面取りを見直してください。", kStopDrawing});
  const double tipZone = ProtuberanceTransitionHeight() + TipRadiusHeight();
  if (tipZone > ChamferHeight)
    return lines({"プロチュ角度が小さすぎます。", "プロチュ角度を大きくするかプロチュ量を減らしてください。",
                  kStopDrawing});
  if (tipZone - kProtuberanceHeightMargin > ProtuberanceHeight)
    return lines({"プロチュ刃丈が小さすぎます。",
                  "コンボボックスに示す最小値より大きな値を入力してください。", kStopDrawing});
  if (TipRadius > MaxTipRadius())
    return lines({"刃先Rが大きすぎます。", "刃先Rを見直して下さい。", kStopDrawing});
  if (Chamfer == kSwitchOn && ChamferHeight > WholeDepth)
    return lines(
        {"面取り刃丈が全歯丈より大きいです。", "面取り刃丈か全歯丈を見直して下さい。", kStopDrawing});
  return std::nullopt;
}

gear::PointList HobProfile::ToothProfilePoints(double step) {
  normaliseSwitches();
  if (const auto refusal = profileRefusal()) {
    msgBox(*refusal);
    endRun();
  }
  // Angle of the transition segment from the tooth's centre-line direction.
  const double deltaP = Protuberance == kSwitchOff ? 0 : PressureAngleRad() - ProtuberanceAngleRad();

  // n tip-arc points lie strictly between the flank and the tip line. A step
  // that is not positive, or a pressure angle of 90 degrees or more, leaves
  // no arc to draw: refused as a failure rather than rows that overlap.
  const double perStep = div(90 - PressureAngle, step);
  if (!(step > 0)) fail(ErrorNumber::InvalidCall, "the tip-arc step must be positive");
  // The count is made whole first, by the host's RoundUp on the quotient as
  // the host shows it (699.0000000000001 counts as 699, not 700), and
  // converted to a 16-bit integer last.
  const int n = toInt16(roundUpDigits(perStep, 0) - 1);
  if (n < 0) fail(ErrorNumber::InvalidCall, "the tip arc has no room for its points");

  const double alphaR = PressureAngleRad();
  const double chiR = ChamferAngleRad();
  const double m = Module, h = WholeDepth, hc = ChamferHeight, hp = ProtuberanceHeight, R = TipRadius;
  const double DA = DatumAddendum();
  const double W0 = RootLandHalfWidth();
  const double TRH = TipRadiusHeight();
  const double PTH = ProtuberanceTransitionHeight();

  // The right half, rows 0 to n + 6; each flank end from the row before.
  const int half = n + 7;
  std::vector<double> xs(static_cast<std::size_t>(half)), ys(xs.size());
  xs[0] = kPi * m * 0.5 + W0;
  ys[0] = h - DA;
  xs[1] = kPi * m * 0.5 - W0;
  ys[1] = ys[0];
  xs[2] = xs[1] - (h - hc) * vel::tan(chiR);  // end of the chamfer flank
  ys[2] = ys[1] - (h - hc);
  xs[3] = xs[2] - (hc - hp) * vel::tan(alphaR);  // end of the main flank
  ys[3] = ys[2] - (hc - hp);
  xs[4] = xs[3] - PTH * vel::tan(deltaP);  // end of the transition
  ys[4] = ys[3] - PTH;
  xs[5] = xs[4] - (hp - TRH - PTH) * vel::tan(alphaR);  // end of the protuberance flank
  ys[5] = ys[4] - (hp - TRH - PTH);
  const double cx = xs[5] - R * vel::cos(alphaR);
  const double cy = ys[5] + R * vel::sin(alphaR);
  for (int i = 1; i <= n; ++i) {
    const double theta = (PressureAngle + i * step) * kPiOver180;
    xs[static_cast<std::size_t>(5 + i)] = cx + R * vel::cos(theta);
    ys[static_cast<std::size_t>(5 + i)] = cy - R * vel::sin(theta);
  }
  xs[static_cast<std::size_t>(n + 6)] = cx;
  ys[static_cast<std::size_t>(n + 6)] = cy - R;

  gear::PointList list = gear::PointList::zeroBased(2 * half);
  for (int j = 0; j < half; ++j) {
    const auto k = static_cast<std::size_t>(j);
    list.setPoint(j, finite(xs[k]), finite(ys[k]));
    const auto mirror = static_cast<std::size_t>(half - 1 - j);
    list.setPoint(half + j, -xs[mirror], ys[mirror]);
  }
  return list;
}

gear::PointList HobProfile::TransverseProfilePoints(double step, double beta, double x) {
  const double betaR = gear::degToRad(beta);
  gear::PointList normal = ToothProfilePoints(step);
  // The tooth widens to the transverse section and the outline moves away
  // from the gear by the profile shift.
  const double cosBeta = vel::cos(betaR);
  const double shift = Module * x;
  gear::PointList transverse = gear::PointList::zeroBased(normal.rows());
  for (int i = 0; i <= normal.upperRow(); ++i)
    transverse.setPoint(i, div(normal.x(i).rawDouble(), cosBeta), finite(normal.y(i).rawDouble() + shift));
  return transverse;
}

}  // namespace vel::hob
