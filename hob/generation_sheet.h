// The sheet ホブ創成図: the cells that hold the gear and hob inputs, the
// summary the hob generation writes, and the reading of the hob its rack
// block describes. The hob generation run and the single-cutter paths read
// the sheet through these, so they read the same cells the same way.
//
// Units as the cells hold them: lengths in mm, angles in degrees.
#pragma once

#include <functional>
#include <memory>

#include "hob/hob_profile.h"
#include "host/model/model.h"
#include "host/runtime/value.h"

namespace vel::hob::generation_sheet {

// Gear inputs.
inline constexpr const char* kTeethCell = "C5";
inline constexpr const char* kModuleCell = "C6";
inline constexpr const char* kPressureAngleCell = "C7";
inline constexpr const char* kHelixAngleCell = "C8";
inline constexpr const char* kThicknessKindCell = "C9";
inline constexpr const char* kThicknessValueCell = "C10";
inline constexpr const char* kFinishedThicknessCell = "C11";
inline constexpr const char* kMeasureParameterCell = "C12";
inline constexpr const char* kOutsideDiameterCell = "C13";
inline constexpr const char* kBlankRootDiameterCell = "C14";
// The gear's normal profile-shift coefficient: a formula of the workbook.
inline constexpr const char* kProfileShiftCell = "F10";

// Starts and gashes of the hob, then its data block C19:C29.
inline constexpr const char* kStartCountCell = "C17";
inline constexpr const char* kGashCountCell = "C18";
inline constexpr const char* kAddendumCell = "C19";
inline constexpr const char* kThicknessCell = "C20";
inline constexpr const char* kWholeDepthCell = "C21";
inline constexpr const char* kTipRadiusCell = "C22";
inline constexpr const char* kChamferCell = "C23";
inline constexpr const char* kChamferHeightCell = "C24";
inline constexpr const char* kChamferAngleCell = "C25";
inline constexpr const char* kProtuberanceCell = "C26";
inline constexpr const char* kProtuberanceAmountCell = "C27";
inline constexpr const char* kProtuberanceAngleCell = "C28";
inline constexpr const char* kProtuberanceHeightCell = "C29";
// The data block C19:C29 by row and column.
inline constexpr int kHobDataFirstRow = 19;
inline constexpr int kHobDataColumn = 3;
inline constexpr int kHobDataRows = 11;

// The basic rack the workbook recommends for the gear (formulas).
inline constexpr const char* kRecommendedAddendumCell = "F19";
inline constexpr const char* kRecommendedThicknessCell = "F20";
inline constexpr const char* kRecommendedWholeDepthCell = "F21";
inline constexpr const char* kRecommendedTipRadiusCell = "F22";

// The summary the hob generation writes.
inline constexpr const char* kChamferStartDiameterCell = "S5";
inline constexpr const char* kChamferedThicknessCell = "S6";
inline constexpr const char* kChamferDepthCell = "S7";
inline constexpr const char* kThicknessTakenOffCell = "S8";
inline constexpr const char* kTipZoneCell = "S9";
inline constexpr const char* kFormDiameterCell = "S10";
inline constexpr const char* kRootDiameterCell = "S11";
inline constexpr const char* kSummaryCells = "S5:S11";

// Diameters of the two reference circles (0: not drawn).
inline constexpr const char* kReferenceCircle1Cell = "S17";
inline constexpr const char* kReferenceCircle2Cell = "S18";

// Where a reading takes a cell's value from, by the cell's address: a given
// sheet, or the application's Range (the active sheet).
using CellReader = std::function<Value(const char* address)>;
CellReader cellsOf(std::shared_ptr<model::Worksheet> sheet);

// Sets the module and pressure angle given (the gear's, as C6 and C7 hold
// them), then the basic rack Addendum, Thickness, WholeDepth and TipRadius
// from C19:C22, in that order.
void readHobRack(HobProfile& hob, double module, double pressureAngle, const CellReader& cell);
// The chamfer and protuberance block C23:C29, in that order; the two
// switches as their texts.
void readHobChamferAndProtuberance(HobProfile& hob, const CellReader& cell);

}  // namespace vel::hob::generation_sheet
