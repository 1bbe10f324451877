// ToolShape: the cutting tooth of a single cutter, in the tool's own frame.
//
// Frame and units: millimetres; x runs across the tooth (positive to the
// right), y along its height, 0 on the tip line and positive into the body.
// The tooth is symmetric about the y axis up to the shoulder.
// Notation: theta the flank angle to the y axis (FlankAngle in degrees,
// FlankAngleRad in radians), r = TipRadius, w = the effective tip width (what
// TipWidth() reads), F = FullRadiusTipWidth (the tip width at which the two
// tip-corner arcs meet), f = FlatTipWidth = w - F. The arc centres are
// (+-f/2, r). Method arguments in degrees are converted as (pi*deg)/180;
// FlankAngleRad uses (deg*pi)/180 and F uses 90*(pi/180), each kept in its
// own form because the results differ in the last bits.
//
// Nothing is cached: every derived value is recomputed from the current
// properties. Shape faults that make a drawing meaningless are refused with a
// message and stop the run; doubtful shapes are warned about and drawn.
#pragma once

#include <cstdint>
#include <string>

#include "gear/point_list.h"
#include "host/entry/entry.h"
#include "host/runtime/value.h"

namespace vel::singlecutter {

// Kind texts the builders set; only kToolKindDisk changes the drawing.
inline constexpr const char* kToolKindDiskHob = "disk_hob";
inline constexpr const char* kToolKindDisk = "disk";
inline constexpr const char* kToolKindEndmill = "endmil";

// Working buffer of the outline: points 0..200. 2n + 16 points must fit, so
// arcSteps of 93 or more fail.
inline constexpr int kToolOutlineCapacity = 201;

// Where the placed outline puts the middle of the tip line.
struct ToolOffset {
  double X = 0;
  double Y = 0;
  // As the host sees it: a list of two numbers indexed 1 and 2 (a 1 x 2 row).
  Value toValue() const;
};

class ToolShape : public vel::entry::ClassObject {
 public:
  static constexpr int kObjectType = 8;
  int objectType() const override { return kObjectType; }

  // Properties: stored and read back unchanged (TipWidth excepted), never
  // validated on set.
  std::string Kind;            // tool kind text; only "disk" is told apart
  double FlankAngle = 0;       // theta, degrees
  double TipRadius = 0;        // r, mm
  double LeftSideHeight = 0;   // y of the three left body corners of a "disk" tool
  double TipWidthValue = 0;    // the tip width as set; 0 means a full-radius tip
  double RootWidth = 0;        // tooth width at the shoulder
  double BladeHeight = 0;      // top of the usable flank
  double ShoulderHeight = 0;   // where the shoulder reaches x = +-RootWidth/2
  double LowerBodyHeight = 0;  // foot of the shoulder, inner body corners
  double UpperBodyHeight = 0;  // middle and outer body corners
  double RightInnerX = 0;
  double RightMiddleX = 0;
  double RightOuterX = 0;
  double LeftInnerX = 0;
  double LeftMiddleX = 0;
  double LeftOuterX = 0;

  // TipWidth: the effective width w. A stored 0 reads as F; a stored width
  // below F is refused with a message and stops the run.
  double TipWidth() const;
  void setTipWidth(double v) { TipWidthValue = v; }

  // Read-only values.
  double FlankAngleRad() const;
  double MaxTipRadius() const;  // fails (zero divisor) at FlankAngle 90
  double TipRadiusHeight() const;
  double FullRadiusTipWidth() const;
  double FlatTipWidth() const;

  // Half width of the virtual sharp flank at `height`; a height above
  // BladeHeight is refused with a message and stops the run.
  double HalfWidthAt(double height) const;

  // The open outline from the right outer body corner to the left outer one:
  // 2n + 16 rows, 1-based, n = arcSteps steps per tip arc. Refuses a tip arc
  // higher than BladeHeight; warns about doubtful heights and x values.
  gear::PointList OutlinePoints(double arcSteps) const;
  // The outline inclined by inclinationDeg, stretched across by 1/cos(helix),
  // with the left virtual sharp tip corner at the origin, then turned by
  // turnDeg counter-clockwise.
  gear::PointList PlacedOutlinePoints(double arcSteps, int16_t turnDeg, double inclinationDeg,
                                      double helixDeg) const;
  // Where PlacedOutlinePoints with turnDeg 0 puts the outline point (0, 0).
  ToolOffset ReferenceOffset(double inclinationDeg, double helixDeg) const;
  // The outline with x scaled by cos(helix), turned by orientDeg.
  gear::PointList TurnedOutlinePoints(double arcSteps, int16_t orientDeg, double helixDeg) const;
};

}  // namespace vel::singlecutter
