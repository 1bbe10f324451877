// Module state of the single-cutter calculation: one set of variables that
// the input reading, the pass computation, the tool-shift corrections and
// the result writer fill in that order within one run. Everything here keeps
// its value from one entry to the next until a stopped run (resetModuleState)
// or the module's terminator puts it back to its initial state: numbers 0,
// texts empty, objects none, arrays empty.
//
// Units: lengths in mm; angles in degrees unless the name ends in Rad or
// the comment says radians.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gear/point_list.h"
#include "gear/tooth_thickness.h"
#include "hob/hob_profile.h"
#include "host/runtime/run.h"
#include "host/runtime/value.h"
#include "singlecutter/tool_shape.h"

namespace vel::singlecutter {

// A dynamic array of Doubles with explicit bounds, as the calculation's
// tables are. A new table holds 0 everywhere. Bounds that leave no element
// (upper below lower) are refused as the host refuses such a re-dimension,
// and an index outside the bounds is a failure, never an access past the end.
class DoubleTable {
 public:
  DoubleTable() = default;  // the empty dynamic array
  DoubleTable(int lower1, int upper1, int lower2, int upper2);

  bool empty() const { return cells_.empty(); }
  int lower1() const { return lower1_; }
  int upper1() const { return upper1_; }
  int lower2() const { return lower2_; }
  int upper2() const { return upper2_; }

  double& at(int i, int j);
  double at(int i, int j) const;

  // The same bounds as a host array of Doubles, for a block write.
  Value toValue() const;

  bool operator==(const DoubleTable&) const = default;

 private:
  std::size_t index(int i, int j) const;
  int lower1_ = 0, upper1_ = -1, lower2_ = 0, upper2_ = -1;
  std::vector<double> cells_;
};

struct SingleCutterState {
  // Gear, hob and tool. workGear / workHob are either the objects read
  // (shared, not copies) or the ones converted to the tool's flank angle.
  std::shared_ptr<gear::ToothThickness> inputGear;
  std::shared_ptr<hob::HobProfile> inputHob;
  std::shared_ptr<gear::ToothThickness> workGear;
  std::shared_ptr<hob::HobProfile> workHob;
  std::unique_ptr<ToolShape> cutterTool;

  // Read from the sheets.
  double blankTipDiameter = 0;   // ホブ創成図 C13
  double sheetProfileShift = 0;  // ホブ創成図 F10
  int16_t isRoughSetup = 0;      // -1 for a rough set-up
  int16_t reversePasses = 0;     // -1 for finishing set-up 2
  double stockAllowance = 0;
  int16_t startCount = 0;
  int16_t gashCount = 0;
  std::string manualCountSwitch;
  int16_t manualTipCount = 0;
  int16_t manualRootCount = 0;
  std::string tipShiftSwitch;
  double tipShiftAmount = 0;
  int16_t tipShiftPasses = 0;
  std::string chamferSwitch;
  double chamferDiameter = 0;
  std::string tipRadiusCorrectionSwitch;
  double tipCorrectionAngle = 0;
  double tipCorrectionLength = 0;
  std::string convertGearSwitch;
  std::string shiftCorrectionMode;
  DoubleTable rootOffsets;  // rough set-ups: rows 0..n-1, X in column 1, Y in column 2
  int32_t passIndex = 0;    // pass counter shared by the procedures of the calculation

  // Generating steps and passes.
  double rootDiameter = 0;
  double stepAngle = 0;    // gear rotation per pass
  double stepArc = 0;      // pitch-circle arc per pass
  double angleOrigin = 0;  // rotation of the centre pass
  double toolInclination = 0;
  double toolInclinationRad = 0;
  double transverseInclination = 0;  // radians
  double effectiveHelixAngle = 0;    // radians
  double computedTipCount = 0;
  double computedRootCount = 0;
  double tipPassCount = 0;
  double rootPassCount = 0;
  // The tool's reference offset for the current inclination: element 1 (X,
  // along the travel) and element 2 (Y, radial).
  ToolOffset referenceOffset;
  DoubleTable passTable;             // (0..n, 0..2): rotation, travel, radial position
  DoubleTable machiningCoordinates;  // (0..n, 0..5) finishing, (0..n, 0..2) rough

  // Tool outlines and the chart arrays of the result writer.
  gear::PointList cutterOutline;
  gear::PointList cutterPlacedOutline;
  gear::PointList cutterTurnedOutline;
  Array2D placedToolOutline;
  Array2D rotatedToolOutline;
};

SingleCutterState& singleCutterState();

// The run's gear, hob and tool; a failure of the work when the set-up has
// not been read and prepared this far.
gear::ToothThickness& workGearOf(SingleCutterState& s);
hob::HobProfile& workHobOf(SingleCutterState& s);
ToolShape& cutterOf(SingleCutterState& s);

// x and y of point j of an outline, j = 1 its first point whatever index the
// list starts from.
double outlinePointX(const gear::PointList& outline, int j);
double outlinePointY(const gear::PointList& outline, int j);

// The tip-chamfer path's own tool, which its copy of the tool builders fills.
std::unique_ptr<ToolShape>& chamferTool();

// initSingleCutterModule and termSingleCutterModule: both leave the state as
// a fresh module has it (every table an empty dynamic array).
void initSingleCutterModule();
void termSingleCutterModule();
// What a stopped run does to the module: the calculation's state and the
// tip-chamfer tool slot back to their initial values.
void resetSingleCutterState();
ModuleDescriptor singleCutterModule();

}  // namespace vel::singlecutter
