// Tool set-up builders: the dimensions of one single cutter turned into a
// new ToolShape in a module's tool slot.
//
// Notation (mm and degrees at the interface): r tip radius, w tip width
// (0 = full-radius tip), theta flank angle, s blade height. Degrees become
// radians as (pi/180)*angle with the module's pi/180 constant, the constant
// first. W is the width between the two flank lines at the blade height.
//
// The generating calculation and the tip-chamfer path each own a tool slot
// and a copy of the three builders with its own host entries; the copies
// differ only in the slot they fill.
#pragma once

#include <memory>

#include "singlecutter/tool_shape.h"

namespace vel::singlecutter {

using ToolSlot = std::unique_ptr<ToolShape>;

// W from the tip geometry; theta in radians.
double rootWidthFromTip(double r, double w, double theta, double s);

// Kind "disk_hob". d1 tip radius, d2 tip width, d3 flank angle, d4 blade and
// shoulder height, d5 subtracted from d6 for the body heights, d6 body width.
void makeDiskHobToolIn(ToolSlot& slot, double d1, double d2, double d3, double d4, double d5, double d6);
// Kind "disk": d7 is the angle of the right body side (degrees from the x
// axis), d8 the outward offset of the right middle and outer corners, d9
// enters the upper body height. d7 = 0 fails (its tangent divides).
void makeDiskToolIn(ToolSlot& slot, double d1, double d2, double d3, double d4, double d5, double d6,
                    double d7, double d8, double d9);
// Kind "endmil": d5 both body heights, d6 shoulder angle (degrees from the y
// axis), d7 root width, d8 body width. A shoulder angle of 0 with a root
// width other than W is refused with a message and ends the run before
// anything is built.
void makeEndmillToolIn(ToolSlot& slot, double d1, double d2, double d3, double d4, double d5, double d6,
                       double d7, double d8);

// The generating calculation's copy: fills its cutterTool.
void makeDiskHobTool(double d1, double d2, double d3, double d4, double d5, double d6);
void makeDiskTool(double d1, double d2, double d3, double d4, double d5, double d6, double d7, double d8,
                  double d9);
void makeEndmillTool(double d1, double d2, double d3, double d4, double d5, double d6, double d7, double d8);

// The tip-chamfer path's copy: fills its chamferTool.
namespace tip_chamfer {
void makeDiskHobTool(double d1, double d2, double d3, double d4, double d5, double d6);
void makeDiskTool(double d1, double d2, double d3, double d4, double d5, double d6, double d7, double d8,
                  double d9);
void makeEndmillTool(double d1, double d2, double d3, double d4, double d5, double d6, double d7, double d8);
}  // namespace tip_chamfer

}  // namespace vel::singlecutter
