// Generating steps, pass counts and pass tables of the single-cutter
// calculation, computed from the module state that the input reading
// filled. Nothing here reads or writes a sheet.
//
// Units: lengths in mm; stepAngle, angleOrigin, the pass rotations and the
// machine angles in degrees; transverseInclination and effectiveHelixAngle
// in radians (see single_cutter_state.h).
#pragma once

#include <cstdint>

#include "host/runtime/value.h"
#include "singlecutter/single_cutter_state.h"

namespace vel::singlecutter {

// Orientations of the machine coordinates the run commands use.
inline constexpr int16_t kOrientHorizontal = 0;
inline constexpr int16_t kOrientVertical = 90;

// Root diameter, rotation and arc per pass, centre-pass rotation and the
// tool's inclination (all from workGear, workHob and cutterTool).
void computeGeneratingSteps();
// Tip-side and root-side pass counts from the line of action, and the
// counts in use (the hand-set ones when the set-up asks for them). The
// set-up column does not enter the computation.
void computePassCounts(int16_t col);
// The finishing pass table and the machine coordinates of both flanks. May
// warn once that more tip-shift passes are set than there are tip passes.
void computeFinishingPasses(int16_t orient);
// The rough pass table from the root offsets, one flank.
void computeRootOffsetPasses(int16_t orient);
// Pass n - i takes the place of pass i in passTable and machiningCoordinates
// (which must have the finishing shape).
void reversePassOrder();
// The row reversal itself, for any pair of tables of one pass per row:
// `passes` with columns 0..2, `coordinates` with columns 0..5. Both are
// checked before anything changes.
void reversePassRows(DoubleTable& passes, DoubleTable& coordinates);

// Degrees: a normal pressure angle, b helix angle, c tool flank angle.
double computeOffsetTransverseAngleDeg(const Value& a, const Value& b, const Value& c);
double computeOffsetBaseHelixAngleDeg(const Value& a, const Value& b, const Value& c);

// Machine coordinates (angle, X, R) of a pass at rotation `angle`, travel y
// and radial z, turned by f radians.
struct Flank {
  double A, B, C;
};
Flank machineFlank(double angle, double y, double z, double f);

}  // namespace vel::singlecutter
