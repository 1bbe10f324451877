// ToolShape: tip geometry, shape checks and outlines of the cutting tooth.
//
// Tool frame in mm (x across, y up from the tip line); theta, r, w, F, f as
// in tool_shape.h. The class's pi/180 is vel::kPiOver180; each formula keeps
// its own conversion form and order of operations, since the forms agree only
// to the last bits and callers compare against the workbook's numbers.
#include "singlecutter/tool_shape.h"

#include <cmath>
#include <string>

#include "host/runtime/arith.h"
#include "host/runtime/convert.h"
#include "host/runtime/failure.h"
#include "host/runtime/run.h"

namespace vel::singlecutter {

namespace {

const std::string kCarryOnLine = "描画は継続しますが、工具形状に問題が有れば、工具入力値を訂正してください。";

void warn(const std::string& first) { vel::msgBox(first + kCrLf + kCarryOnLine); }

// Steps per tip arc as a whole number (halves to even): a fractional count
// would leave rows of the outline unwritten. A negative count would make the
// rows overlap, so it is a failure like a count of 0 (the zero divisor).
int wholeArcSteps(double arcSteps) {
  const int n = vel::toInt16(arcSteps);
  if (n < 0) fail(ErrorNumber::InvalidCall, "negative number of arc steps");
  return n;
}

double numberAt(const gear::PointList& list, int row, bool x) {
  return vel::toDouble(x ? list.x(row) : list.y(row));
}

}  // namespace

Value ToolOffset::toValue() const {
  Array2D a(1, 1, 1, 2);
  a.at(1, 1) = Value::number(X);
  a.at(1, 2) = Value::number(Y);
  return Value(a);
}

double ToolShape::FlankAngleRad() const { return (FlankAngle * kPi) / 180; }

double ToolShape::TipRadiusHeight() const {
  const double r = TipRadius;
  return r - r * vel::sin(FlankAngleRad());
}

double ToolShape::FullRadiusTipWidth() const {
  return 2 * TipRadius * vel::tan((90 * kPiOver180 - FlankAngleRad()) * 0.5);
}

double ToolShape::TipWidth() const {
  if (TipWidthValue == 0) return 2 * TipRadius * vel::tan((90 * kPiOver180 - FlankAngleRad()) * 0.5);
  if (TipWidthValue - FullRadiusTipWidth() < 0)
    refuse("仮想刃先幅が刃先フル時より小さいです。", "描画を中止します。");
  return TipWidthValue;
}

double ToolShape::MaxTipRadius() const {
  const double w = TipWidth();
  return div(w * 0.5, vel::tan((0.5 * kPi - FlankAngleRad()) * 0.5));
}

double ToolShape::FlatTipWidth() const { return TipWidth() - FullRadiusTipWidth(); }

double ToolShape::HalfWidthAt(double height) const {
  if (height > BladeHeight) refuse("工具の使用長さが長すぎます", "歯先面取の描画を中止します。");
  const double F = FullRadiusTipWidth();
  const double f = FlatTipWidth();
  return height * vel::tan(FlankAngleRad()) + (F + f) * 0.5;
}

gear::PointList ToolShape::OutlinePoints(double arcSteps) const {
  if (TipRadiusHeight() > BladeHeight) refuse("工具の刃丈に不整合が有ります", "描画を中止します。");
  if (ShoulderHeight > LowerBodyHeight || BladeHeight > ShoulderHeight)
    warn("工具の刃丈方向に形状不整合の可能性が有ります");
  if (RightInnerX > RightMiddleX || RightMiddleX > RightOuterX || RootWidth * 0.5 > RightInnerX)
    warn("工具の歯幅・軸方向に形状不整合の可能性が有ります");

  const double theta = FlankAngleRad();
  const int n = wholeArcSteps(arcSteps);
  const double delta = div(0.5 * kPi - theta, n);
  const double r = TipRadius;
  const double tanTheta = vel::tan(theta);

  // Rows are numbered from 1; the buffer holds row k at index k - 1.
  gear::PointBuffer buf(kToolOutlineCapacity);
  auto put = [&buf](int row, double x, double y) { buf.setPoint(row - 1, x, y); };

  put(1, RightOuterX, UpperBodyHeight);
  put(2, RightMiddleX, UpperBodyHeight);
  put(3, RightInnerX, LowerBodyHeight);
  put(4, RootWidth * 0.5, LowerBodyHeight);
  put(5, RootWidth * 0.5, ShoulderHeight);
  // First use of w: a tip width below the full-radius width stops here.
  const double w = TipWidth();
  put(6, w * 0.5 + BladeHeight * tanTheta, BladeHeight);
  const double f = FlatTipWidth();
  for (int i = 0; i <= n; ++i) {
    put(7 + i, f * 0.5 + r * vel::cos(theta + i * delta), r - r * vel::sin(theta + i * delta));
  }
  put(n + 8, f * 0.5, 0);
  put(n + 9, 0, 0);
  for (int i = 0; i <= n; ++i) {
    put(n + 10 + i, -f * 0.5 - r * vel::sin(i * delta), r - r * vel::cos(i * delta));
  }
  put(2 * n + 11, -(w * 0.5 + BladeHeight * tanTheta), BladeHeight);
  put(2 * n + 12, -RootWidth * 0.5, ShoulderHeight);
  put(2 * n + 13, -RootWidth * 0.5, LowerBodyHeight);
  // A disk cutter's left side rises straight to LeftSideHeight.
  const bool disk = Kind == kToolKindDisk;
  put(2 * n + 14, LeftInnerX, disk ? LeftSideHeight : LowerBodyHeight);
  put(2 * n + 15, LeftMiddleX, disk ? LeftSideHeight : UpperBodyHeight);
  put(2 * n + 16, LeftOuterX, disk ? LeftSideHeight : UpperBodyHeight);

  return buf.cut(2 * n + 16, 1);
}

gear::PointList ToolShape::PlacedOutlinePoints(double arcSteps, int16_t turnDeg, double inclinationDeg,
                                               double helixDeg) const {
  const double a = (kPi * inclinationDeg) / 180;
  const double b = (kPi * helixDeg) / 180;
  const double c = (kPi * turnDeg) / 180;
  const gear::PointList outline = OutlinePoints(arcSteps);
  const double f = FlatTipWidth();
  const double r = TipRadius;
  const double theta = FlankAngleRad();
  // Moves the origin from the left arc centre to the inclined tooth's left
  // virtual sharp tip corner.
  const double cornerShift = div(r * vel::tan((0.5 * kPi - (theta + a)) * 0.5), vel::cos(b));

  gear::PointList placed = gear::PointList::oneBased(outline.rows());
  for (int row = outline.base(); row <= outline.upperRow(); ++row) {
    const double u = numberAt(outline, row, true) + f * 0.5;
    const double v = numberAt(outline, row, false) - r;
    const double X1 = div(u * vel::cos(a) - v * vel::sin(a), vel::cos(b)) + cornerShift;
    const double Y1 = (u * vel::sin(a) + v * vel::cos(a)) + r;
    placed.setPoint(row, X1 * vel::cos(c) - Y1 * vel::sin(c), X1 * vel::sin(c) + Y1 * vel::cos(c));
  }
  return placed;
}

ToolOffset ToolShape::ReferenceOffset(double inclinationDeg, double helixDeg) const {
  const double a = (kPi * inclinationDeg) / 180;
  const double b = (kPi * helixDeg) / 180;
  const double f = FlatTipWidth();
  const double r = TipRadius;
  const double theta = FlankAngleRad();
  ToolOffset offset;
  offset.X = div((f / 2) * vel::cos(a) + r * vel::sin(a), vel::cos(b)) +
             div(r * vel::tan((0.5 * kPi - (theta + a)) * 0.5), vel::cos(b));
  offset.Y = ((f / 2) * vel::sin(a) - r * vel::cos(a)) + r;
  return offset;
}

gear::PointList ToolShape::TurnedOutlinePoints(double arcSteps, int16_t orientDeg, double helixDeg) const {
  const double b = (kPi * helixDeg) / 180;
  const double c = (kPi * orientDeg) / 180;
  const gear::PointList outline = OutlinePoints(arcSteps);

  gear::PointList turned = gear::PointList::oneBased(outline.rows());
  for (int row = outline.base(); row <= outline.upperRow(); ++row) {
    const double xs = numberAt(outline, row, true) * vel::cos(b);
    const double y = numberAt(outline, row, false);
    turned.setPoint(row, xs * vel::cos(c) - y * vel::sin(c), xs * vel::sin(c) + y * vel::cos(c));
  }
  return turned;
}

}  // namespace vel::singlecutter
