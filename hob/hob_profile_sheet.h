// The hob tooth-profile sheet ホブ歯形: one hob tooth edited on its own,
// drawn with two guide lines half a pitch either side of the tooth centre,
// the chamfer height solved for a wanted chamfer start diameter, and the
// inputs copied back into ホブ創成図 on confirmation.
//
// Notation: m module (mm, D5), pi the workbook's kPi; chart bounds in mm
// (x across the tooth, y along it), whole numbers kept as doubles. Angles in
// cells are degrees.
//
// Cells: ホブ歯形 D5:D17 hold the thirteen hob properties in property order
// (D11 and D14 the switch texts), K11 the wanted chamfer start diameter, K12
// the chamfer height for it, X5:Y9 the guide lines (row 7 left empty as the
// gap between them). The tooth goes to B4:C100 of 計算結果（ホブ創成図）.
#pragma once

#include <memory>

#include "hob/hob_profile.h"
#include "host/runtime/run.h"

namespace vel::hob {

// Module state: the hob built from the sheet and drawn; it lives until the
// next build or until the run is stopped.
struct HobProfileSheetState {
  std::unique_ptr<HobProfile> profileSheetHob;
};
HobProfileSheetState& hobProfileSheetState();
void resetHobProfileSheetState();
ModuleDescriptor hobProfileSheetModule();

// The sheet's buttons and their steps.
void redrawHobProfile();
void buildHobFromProfileSheet();
void drawHobProfilePoints();
void clearHobProfilePoints();
void scaleHobProfileChartAxes();
void closeHobProfileSheet();
void reflectHobProfileToHobGeneration();
void computeChamferHeightOnProfileSheet();

// Chart bounds from the extremes of the drawn tooth.
struct ProfileChartBounds {
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  bool operator==(const ProfileChartBounds&) const = default;
};
// xMin = ⌊min x⌋, xMax = ⌊max x⌋ + 1, the same for y; a tooth taller than
// its window is wide (2·xMax < 1.4·(yMax − yMin)) gets the symmetric x range
// ⌊−0.7·(yMax − yMin)⌋ .. its negative.
ProfileChartBounds hobProfileChartBounds(double minX, double maxX, double minY, double maxY);

}  // namespace vel::hob
