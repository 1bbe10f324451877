// The cells of the workbook's sheets that the library reads and writes, one
// map per sheet, below every subsystem: a sheet is used by several of them
// (the hob, the single cutter, the NC programs, the take-over buttons, the
// records and the stand-in's template), and all take its cells from here.
//
// Units as the cells hold them: lengths in mm, angles in degrees.
#pragma once

namespace vel::model::cells {

// ホブ創成図.
namespace hob_generation {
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

// The cells the user types into: unlocked on the protected sheet, so that
// the commands too write them without unprotecting.
inline constexpr const char* kInputCells = "C5:C14,C17:C29,S17:S18";
}  // namespace hob_generation

// ｼﾝｸﾞﾙｶｯﾀｰ創成図.
namespace single_cutter_diagram {
// The set-up columns of ｼﾝｸﾞﾙｶｯﾀｰ創成図; the column number is the set-up's
// identity everywhere. Every column other than the three finishing ones is
// treated as a rough set-up.
namespace column {
inline constexpr int kFinishing1 = 3;  // C
inline constexpr int kFinishing2 = 4;  // D, passes written in reverse order
inline constexpr int kFinishing3 = 5;  // E
inline constexpr int kRough1 = 7;      // G, root offsets in G:H
inline constexpr int kRough2 = 9;      // I, root offsets in I:J
}  // namespace column

// Rows of a set-up column.
namespace row {
inline constexpr int kProcessOrder = 4;
inline constexpr int kSpindleSpeed = 5;
inline constexpr int kFeed = 6;
inline constexpr int kProfileShift = 12;
inline constexpr int kStockAllowance = 13;
inline constexpr int kStartCount = 15;
inline constexpr int kGashCount = 16;
inline constexpr int kComputedTipCount = 17;
inline constexpr int kComputedRootCount = 18;
inline constexpr int kManualCountSwitch = 19;
inline constexpr int kManualTipCount = 20;
inline constexpr int kManualRootCount = 21;
inline constexpr int kTipShiftSwitch = 22;
inline constexpr int kTipShiftAmount = 23;
inline constexpr int kTipShiftPasses = 24;
inline constexpr int kChamferSwitch = 25;
inline constexpr int kChamferDiameter = 26;
inline constexpr int kChamferAngle = 27;
inline constexpr int kChamferLength = 28;
inline constexpr int kTipCorrectionSwitch = 29;
inline constexpr int kTipCorrectionAngle = 30;
inline constexpr int kTipCorrectionLength = 31;
inline constexpr int kConvertGearSwitch = 32;
inline constexpr int kShiftCorrectionMode = 33;
}  // namespace row
// The cell that names the selected tool.
inline constexpr int kSelectedToolRow = 2;
inline constexpr int kSelectedToolColumn = 13;
inline constexpr const char* kSelectedToolCell = "M2";
// The processing order of the set-ups, and the switches of the finishing
// set-ups that turn the gear into the cutter's flank angle (one value for
// all three).
inline constexpr const char* kProcessOrderCells = "C4:J4";
inline constexpr const char* kConvertGearSwitchCells = "C32:E32";
// Unlocked on the protected sheet.
inline constexpr const char* kInputCells = "M2,C4:J4,C32:E32";
}  // namespace single_cutter_diagram

// ｼﾝｸﾞﾙｶｯﾀｰ, the tool list: names in row 3, dimensions in rows 4 to 9 of
// columns D to N.
namespace tool_list {
inline constexpr int kFirstColumn = 4;
inline constexpr int kLastColumn = 14;
inline constexpr int kNameRow = 3;
inline constexpr int kTipRadiusRow = 4;
inline constexpr int kTipWidthRow = 5;
inline constexpr int kFlankAngleRow = 6;
inline constexpr int kBladeHeightRow = 7;
inline constexpr int kBodyWidthRow = 8;
inline constexpr int kSecondBodyRow = 9;
inline constexpr int kDimensionCount = 6;
}  // namespace tool_list

// 調整&NCプログラム出力.
namespace nc_output {
// The program numbers (O and digits) of the main program, the G100 and the
// G65 program.
inline constexpr const char* kMainProgramNumberCell = "F4";
inline constexpr const char* kG100ProgramNumberCell = "F5";
inline constexpr const char* kG65ProgramNumberCell = "F6";
inline constexpr const char* kWWordCell = "C5";
inline constexpr const char* kZPositionPlusCell = "C7";
inline constexpr const char* kZPositionMinusCell = "C8";
inline constexpr const char* kUvWordCell = "J4";
inline constexpr const char* kHWordCell = "J5";
inline constexpr const char* kCoolantCell = "J6";
inline constexpr const char* kCentreNumberCell = "J7";
// The tooth-thickness value taken from ホブ創成図: its kind, the current
// and the target value and the kind's parameter (ball diameter or span
// teeth).
inline constexpr const char* kThicknessKindCell = "C11";
inline constexpr const char* kCurrentThicknessCell = "C12";
inline constexpr const char* kTargetThicknessCell = "C13";
inline constexpr const char* kMeasureParameterCell = "C14";
// Crowning, lead and pressure-angle corrections, left and right flank.
inline constexpr const char* kCrowningRadiusLeftCell = "G15";
inline constexpr const char* kCrowningXAdjustLeftCell = "G16";
inline constexpr const char* kCrowningRadiusRightCell = "G17";
inline constexpr const char* kCrowningXAdjustRightCell = "G18";
inline constexpr const char* kLeadLeftCell = "G19";
inline constexpr const char* kLeadCAdjustLeftCell = "G20";
inline constexpr const char* kLeadRightCell = "G21";
inline constexpr const char* kLeadCAdjustRightCell = "G22";
inline constexpr const char* kPressureAngleAdjustLeftCell = "G25";
inline constexpr const char* kPressureAngleAdjustRightCell = "G26";
inline constexpr const char* kProgramTitleCell = "C27";
inline constexpr const char* kG627Cell = "G29";
// The gear and the cutter, as the sheet's formulas give them.
inline constexpr const char* kTeethCell = "O5";
inline constexpr const char* kOutsideDiameterCell = "O10";
inline constexpr const char* kLeadCell = "O11";
inline constexpr const char* kCutterDiameterCell = "O16";
inline constexpr const char* kXAdjustCoefficientCell = "O22";
inline constexpr const char* kYAdjustCoefficientCell = "O23";
inline constexpr const char* kHelixAngleCell = "O26";
// The block that holds every setting above, read at once: C4:O29.
inline constexpr int kSettingsFirstRow = 4;
inline constexpr int kSettingsFirstColumn = 3;
inline constexpr int kSettingsLastRow = 29;
inline constexpr int kSettingsLastColumn = 15;
// Unlocked on the protected sheet: the tooth-thickness value and its kind.
inline constexpr const char* kInputCells = "C11:C14";
}  // namespace nc_output

// 設定.
namespace settings {
// The names of paths 1 to 5: path k in row k + 3 of column C.
inline constexpr int kPathNameFirstRow = 4;
inline constexpr int kPathNameColumn = 3;
// The subprogram numbers the main program calls (O and digits).
inline constexpr const char* kCallWordG4Cell = "G4";
inline constexpr const char* kCallWordG5Cell = "G5";
inline constexpr const char* kCallWordG6Cell = "G6";
inline constexpr const char* kCallWordG7Cell = "G7";
inline constexpr const char* kCallWordG8Cell = "G8";
inline constexpr const char* kCallWordG12Cell = "G12";
// The macro variable names, one a row from row 5 of column L.
inline constexpr int kMacroNameFirstRow = 5;
inline constexpr int kMacroNameColumn = 12;
// The block the NC programs read at once: C4:L40.
inline constexpr int kNcBlockFirstRow = 4;
inline constexpr int kNcBlockFirstColumn = 3;
inline constexpr int kNcBlockLastRow = 40;
inline constexpr int kNcBlockLastColumn = 12;
// The rough pass set-up the rough pass dialog writes and a job keeps.
inline constexpr const char* kRoughPassSettingCells = "P3:P7";
}  // namespace settings

// 歯厚計算.
namespace tooth_thickness {
// The kind of tooth-thickness value entered (its block: labels B13:B14).
inline constexpr const char* kInputKindCell = "C12";
// The kind whose value goes back into ホブ創成図, and the values of each
// kind: the normal and the transverse shift coefficient, the over-ball
// diameter with its ball, the span measurement with its span teeth.
inline constexpr const char* kTakeOverKindCell = "F20";
inline constexpr const char* kNormalShiftCell = "G11";
inline constexpr const char* kTransverseShiftCell = "G12";
inline constexpr const char* kOverBallCell = "G13";
inline constexpr const char* kBallDiameterCell = "J13";
inline constexpr const char* kSpanCell = "G15";
inline constexpr const char* kSpanTeethCell = "J15";
// Unlocked on the protected sheet: the value entered, its kind and the take-over kind.
inline constexpr const char* kInputCells = "C12:C14,F20";
}  // namespace tooth_thickness

// 転位設計諸元計算: the gear data the sheet works out for ホブ創成図.
namespace shift_design {
inline constexpr const char* kPressureAngleCell = "C12";
inline constexpr const char* kModuleCell = "C13";
inline constexpr const char* kHelixAngleCell = "C14";
// Unlocked on the protected sheet: the transverse module, the transverse
// pressure angle and the helix angle of the gear designed.
inline constexpr const char* kInputCells = "C5:C7";
}  // namespace shift_design

// ホブ歯形: the hob's module and pressure angle, then its data block in the
// order of ホブ創成図 C19:C29.
namespace hob_profile {
inline constexpr const char* kModuleCell = "D5";
inline constexpr const char* kPressureAngleCell = "D6";
inline constexpr const char* kAddendumCell = "D7";
inline constexpr const char* kThicknessCell = "D8";
inline constexpr const char* kWholeDepthCell = "D9";
inline constexpr const char* kTipRadiusCell = "D10";
inline constexpr const char* kChamferCell = "D11";
inline constexpr const char* kChamferHeightCell = "D12";
inline constexpr const char* kChamferAngleCell = "D13";
inline constexpr const char* kProtuberanceCell = "D14";
inline constexpr const char* kProtuberanceAmountCell = "D15";
inline constexpr const char* kProtuberanceAngleCell = "D16";
inline constexpr const char* kProtuberanceHeightCell = "D17";
// The data block D7:D17 by row and column.
inline constexpr int kDataBlockFirstRow = 7;
inline constexpr int kDataBlockColumn = 4;
inline constexpr int kDataBlockRows = 11;
// The two vertical lines at half a pitch either side of the tooth: x, y of
// the left line's ends (rows 5, 6), then of the right line's (rows 8, 9).
inline constexpr const char* kPitchLineXCells[] = {"X5", "X6", "X8", "X9"};
inline constexpr const char* kPitchLineYCells[] = {"Y5", "Y6", "Y8", "Y9"};
// The chamfer start diameter wanted, and the chamfer height worked out for it.
inline constexpr const char* kWantedChamferStartCell = "K11";
inline constexpr const char* kChamferHeightResultCell = "K12";
// Unlocked on the protected sheet: the hob data and the wanted chamfer start.
inline constexpr const char* kInputCells = "D5:D17,K11";
}  // namespace hob_profile

// 計算結果（ホブ創成図）: the hob's tooth outline that ホブ歯形 draws, x in B
// and y in C from row 4.
namespace hob_results {
inline constexpr int kToothOutlineFirstRow = 4;
inline constexpr int kToothOutlineXColumn = 2;
inline constexpr int kToothOutlineYColumn = 3;
inline constexpr const char* kToothOutlineCells = "B4:C100";
inline constexpr const char* kToothOutlineXCells = "B4:B100";
inline constexpr const char* kToothOutlineYCells = "C4:C100";
// The curve switches of the hob generation chart: the row-3 cells of a
// column pair whose width is 0 (the chart leaves the curve out) or not
// (drawn), and the first column, whose width tells which.
inline constexpr const char* kDiagramSwitchCells = "F3:G3";  // the generation diagram
inline constexpr const char* kDiagramColumn = "F";
inline constexpr const char* kReferenceCircle1SwitchCells = "R3:S3";
inline constexpr const char* kReferenceCircle1SwitchCell = "R3";
inline constexpr const char* kReferenceCircle2SwitchCells = "T3:U3";
inline constexpr const char* kReferenceCircle2SwitchCell = "T3";
inline constexpr const char* kGeneratedProfileSwitchCells = "V3:W3";
inline constexpr const char* kInvoluteSwitchCells = "X3:Y3";  // of the finished thickness
inline constexpr const char* kInvoluteColumn = "X";
inline constexpr const char* kInvoluteSwitchCell = "X3";
// The four over-ball curves, AB:AI, and with them AJ:AK.
inline constexpr const char* kOverBallSwitchCells = "AB3:AI3";
inline constexpr const char* kOverBallColumn = "AB";
inline constexpr const char* kOverBallSwitchCell = "AB3";
inline constexpr const char* kOverBallAndNextSwitchCells = "AB3:AK3";
}  // namespace hob_results

}  // namespace vel::model::cells
