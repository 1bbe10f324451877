// The tooth space that a series of rack positions leaves on the gear, found
// by scan lines.
//
// Gear frame (mm): origin at the gear centre, y along the centre line of the
// tooth space, positive towards the hob, x positive to the right.
#pragma once

#include <vector>

#include "gear/point_list.h"

namespace vel::hob {

// Rack positions as plain numbers: `positions` outlines of
// `pointsPerPosition` points each, one after another, without gap rows.
// Each outline runs from right to left, so its right half comes first.
struct RackPositions {
  int positions = 0;
  int pointsPerPosition = 0;
  std::vector<double> x, y;
};

// Scan step for a module m (mm): m/1000 cut to its first digits.
double envelopeScanStep(double m);

// Scans the right flank of the tooth space from (x0, y0) towards the centre
// line with step q > 0 and returns it with its mirror image as a 1-based list:
// the scanned points 0..K, a gap row, the same points with x negated in the
// same order. On each position only the right half of the outline and one
// segment beyond are searched. A vertical line is followed down from yTop to
// the lowest crossing (the rack cuts from above); where that drops by more
// than q the scan follows horizontal lines to the right-most crossing
// instead, and back when that moves by more than q. The scan ends with the
// first point whose x is below q. Fails when the points do not fit the
// buffer of kGeneratedToothBufferSize (mirror included), and with an
// overflow when there are more than 32768 positions.
gear::PointList scanToothSpace(const RackPositions& rack, double x0, double y0, double yTop, double q);

}  // namespace vel::hob
