// The hob generation run: reads the gear and the hob from ホブ創成図, writes
// the point tables of 計算結果（ホブ創成図）, the summary S5:S11 and the
// reference circles of the chart "グラフ 1".
//
// Notation: lengths in mm, angles in degrees in cells and properties (the
// space-width angle psi of the finished tooth comes in radians and is turned
// into degrees as psi*180/pi with the workbook's pi); z number of teeth,
// beta helix angle, xn normal profile shift, da outside diameter.
#pragma once

#include <memory>

#include "gear/tooth_thickness.h"
#include "hob/hob_profile.h"

namespace vel::hob {

// Module state of the run; lives until the run is stopped or the library is
// unbound. Each load replaces its object.
struct HobGenerationState {
  std::unique_ptr<gear::ToothThickness> generationGear;
  std::unique_ptr<HobProfile> generationHob;
  double finishedThicknessValue = 0;     // C11
  double generationOutsideDiameter = 0;  // C13
  double referenceCircle1Diameter = 0;   // S17
  double referenceCircle2Diameter = 0;   // S18
  double generationStartCount = 0;       // C17
  double generationGashCount = 0;        // C18
};
HobGenerationState& hobGenerationState();
void resetHobGenerationState();

// The area every run clears first; rows below it that an earlier, longer
// run filled are cleared as well.
inline constexpr const char* kHobGenerationClearArea = "B4:AW10000";
inline constexpr int kHobGenerationClearLastRow = 10000;

// The button command: switches off screen updating and events, unprotects
// both sheets, loads, clears, computes, then switches back and hides the
// result sheet. A refusal stops the run with the switches as they are.
void recalculateHobGeneration();
// Both read through the application's Range, i.e. from the active sheet.
void loadGearInputs();
void loadHobInputs();
void clearHobGenerationResults();
// Needs both objects loaded and both sheets unprotected.
void computeHobGeneration();
// Styles the chart of the active sheet.
void drawReferenceCircles();
void refreshReferenceCircles();

}  // namespace vel::hob
