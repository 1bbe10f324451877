// Tool set-up builders.
//
// Notation: r tip radius, w tip width, theta flank angle (radians inside),
// s blade height, phi the right body side's angle, ash the shoulder angle;
// lengths in mm. Angles convert as kPiOver180 * degrees, the constant first.
// Every builder sets the properties in one fixed order, so a failure part
// way leaves the tool as far as it got.
#include "singlecutter/tool_setup.h"

#include <cmath>

#include "host/runtime/arith.h"
#include "host/runtime/run.h"
#include "singlecutter/single_cutter_state.h"

namespace vel::singlecutter {

namespace {

ToolShape& freshTool(ToolSlot& slot) {
  slot = std::make_unique<ToolShape>();
  return *slot;
}

}  // namespace

double rootWidthFromTip(double r, double w, double theta, double s) {
  if (w != 0) return w + 2 * s * vel::tan(theta);
  return 2 * r * vel::tan((90 * kPiOver180 - theta) * 0.5) + 2 * s * vel::tan(theta);
}

void makeDiskHobToolIn(ToolSlot& slot, double d1, double d2, double d3, double d4, double d5, double d6) {
  const double theta = kPiOver180 * d3;
  ToolShape& t = freshTool(slot);
  t.Kind = kToolKindDiskHob;
  t.FlankAngle = d3;
  t.TipRadius = d1;
  t.setTipWidth(d2);
  t.RootWidth = rootWidthFromTip(d1, d2, theta, d4);
  t.BladeHeight = d4;
  t.ShoulderHeight = d4;
  t.LowerBodyHeight = (d6 - d5) * 0.5;
  t.UpperBodyHeight = (d6 - d5) * 0.5;
  t.RightInnerX = 0.5 * d6;
  t.RightMiddleX = 0.5 * d6;
  t.RightOuterX = 0.5 * d6;
  t.LeftInnerX = -d6 * 0.5;
  t.LeftMiddleX = -d6 * 0.5;
  t.LeftOuterX = -d6 * 0.5;
}

void makeDiskToolIn(ToolSlot& slot, double d1, double d2, double d3, double d4, double d5, double d6,
                    double d7, double d8, double d9) {
  const double theta = kPiOver180 * d3;
  const double phi = kPiOver180 * d7;
  ToolShape& t = freshTool(slot);
  t.Kind = kToolKindDisk;
  t.FlankAngle = d3;
  t.TipRadius = d1;
  t.LeftSideHeight = 0.5 * d6;
  t.setTipWidth(d2);
  t.RootWidth = rootWidthFromTip(d1, d2, theta, d4);
  t.BladeHeight = d4;
  t.ShoulderHeight = d4;
  t.LowerBodyHeight = (d6 - d5) * 0.5;
  t.UpperBodyHeight = (d6 - d9) * 0.5;
  t.RightMiddleX = t.RootWidth * 0.5 + d8;
  // The inner corner lies inward of the middle one by half the height
  // difference of the two corners over tan phi; phi = 0 has no such corner.
  t.RightInnerX = t.RightMiddleX - div(0.5 * std::fabs(d9 - d5), vel::tan(phi));
  t.RightOuterX = 0.5 * d6 + d8;
  // The left side rises straight from the shoulder to LeftSideHeight.
  t.LeftInnerX = -t.RootWidth * 0.5;
  t.LeftMiddleX = -t.RootWidth * 0.5;
  t.LeftOuterX = -t.RootWidth * 0.5;
}

void makeEndmillToolIn(ToolSlot& slot, double d1, double d2, double d3, double d4, double d5, double d6,
                       double d7, double d8) {
  const double theta = kPiOver180 * d3;
  const double w = rootWidthFromTip(d1, d2, theta, d4);
  // Without a shoulder angle the flank tops must already be the root width.
  if (w != d7 && d6 == 0) {
    refuse("肩角（ash）が 0 のため形状が成立しません。", "描画を中止します。");
  }
  ToolShape& t = freshTool(slot);
  t.Kind = kToolKindEndmill;
  t.FlankAngle = d3;
  t.TipRadius = d1;
  t.setTipWidth(d2);
  t.RootWidth = d7;
  t.BladeHeight = d4;
  t.ShoulderHeight = d6 == 0 ? d4 : d4 + div((d7 - w) * 0.5, vel::tan(kPiOver180 * d6));
  t.LowerBodyHeight = d5;
  t.UpperBodyHeight = d5;
  t.RightInnerX = 0.5 * d8;
  t.RightMiddleX = 0.5 * d8;
  t.RightOuterX = 0.5 * d8;
  t.LeftInnerX = -d8 * 0.5;
  t.LeftMiddleX = -d8 * 0.5;
  t.LeftOuterX = -d8 * 0.5;
}

void makeDiskHobTool(double d1, double d2, double d3, double d4, double d5, double d6) {
  makeDiskHobToolIn(singleCutterState().cutterTool, d1, d2, d3, d4, d5, d6);
}
void makeDiskTool(double d1, double d2, double d3, double d4, double d5, double d6, double d7, double d8,
                  double d9) {
  makeDiskToolIn(singleCutterState().cutterTool, d1, d2, d3, d4, d5, d6, d7, d8, d9);
}
void makeEndmillTool(double d1, double d2, double d3, double d4, double d5, double d6, double d7, double d8) {
  makeEndmillToolIn(singleCutterState().cutterTool, d1, d2, d3, d4, d5, d6, d7, d8);
}

namespace tip_chamfer {
void makeDiskHobTool(double d1, double d2, double d3, double d4, double d5, double d6) {
  makeDiskHobToolIn(chamferTool(), d1, d2, d3, d4, d5, d6);
}
void makeDiskTool(double d1, double d2, double d3, double d4, double d5, double d6, double d7, double d8,
                  double d9) {
  makeDiskToolIn(chamferTool(), d1, d2, d3, d4, d5, d6, d7, d8, d9);
}
void makeEndmillTool(double d1, double d2, double d3, double d4, double d5, double d6, double d7, double d8) {
  makeEndmillToolIn(chamferTool(), d1, d2, d3, d4, d5, d6, d7, d8);
}
}  // namespace tip_chamfer

}  // namespace vel::singlecutter
