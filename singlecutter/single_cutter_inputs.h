// The front of the single-cutter calculation: the shared input layouts, the
// reading of one set-up into the module state, the tool lookup and the gear
// and hob the calculation works with.
//
// Units as the cells hold them: lengths in mm, angles in degrees.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/model/model.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/value.h"
#include "singlecutter/table_rows.h"

namespace vel::singlecutter {

// Document types of the sheets the calculation reads.
inline constexpr int kToolListSheet = model::sheet::kToolList.documentType;
inline constexpr int kSetupSheet = model::sheet::kSingleCutterDiagram.documentType;
inline constexpr int kHobGenerationSheet = model::sheet::kHobGeneration.documentType;
inline constexpr const char* kSetupSheetName = model::sheet::kSingleCutterDiagram.name;
inline constexpr const char* kToolListSheetName = model::sheet::kToolList.name;

// The set-up columns of ｼﾝｸﾞﾙｶｯﾀｰ創成図; the column number is the set-up's
// identity everywhere. Every column other than the three finishing ones is
// treated as a rough set-up.
namespace setup_column {
inline constexpr int kFinishing1 = 3;  // C
inline constexpr int kFinishing2 = 4;  // D, passes written in reverse order
inline constexpr int kFinishing3 = 5;  // E
inline constexpr int kRough1 = 7;      // G, root offsets in G:H
inline constexpr int kRough2 = 9;      // I, root offsets in I:J
}  // namespace setup_column
bool isFinishingColumn(int column);

// Rows of a set-up column.
namespace setup_row {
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
}  // namespace setup_row
// The cell of ｼﾝｸﾞﾙｶｯﾀｰ創成図 that names the selected tool (M2).
inline constexpr int kSelectedToolRow = 2;
inline constexpr int kSelectedToolColumn = 13;

// The tool list on ｼﾝｸﾞﾙｶｯﾀｰ: names in row 3, dimensions in rows 4 to 9 of
// columns D to N.
namespace tool_table {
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
}  // namespace tool_table

// The root-offset lists of the rough set-ups: X in the set-up column, Y in
// the next, one row per pass from row 13. The calculation looks at rows 13
// to 113; the table is the rows from 13 down to the last number of either
// column, and it must end within the rows a saved job keeps.
namespace root_offset_table {
inline constexpr int kFirstRow = table_rows::kRootOffsetFirstRow;
inline constexpr int kLastReadRow = table_rows::kRootOffsetLastReadRow;
// The last row of set-up column `col`'s table that a saved job keeps (a
// column no job keeps is bounded by the rows the run reads).
constexpr int lastKeptRow(int col) {
  return col == setup_column::kRough1   ? table_rows::kRootTableLastKeptRow
         : col == setup_column::kRough2 ? table_rows::kRoughTableLastKeptRow
                                        : kLastReadRow;
}
// "G13:H33": the cells of that table a saved job keeps.
std::string keptCells(int col);
// The first cell below the kept rows (within the rows the run reads) of
// `col` or `col` + 1 that holds a number, row by row: a job cannot keep
// it, so neither the run nor the save takes a table with one.
std::optional<std::string> numberBelowKeptRows(model::Worksheet& setupSheet, int col);
// The refusal's first line for that cell.
std::string numberBelowKeptRowsMessage(const std::string& cell, int col);
}  // namespace root_offset_table

// convertToPressureAngle takes the module and the helix angle of a gear
// converted to the cutter's flank angle with these fixed shift and
// tooth-count arguments, not the gear's own.
inline constexpr double kConversionShift = 0;
inline constexpr double kConversionTeeth = 30;

// The switch text the set-up rows use for "on" and "off".
inline constexpr const char* kSwitchOn = "あり";
inline constexpr const char* kSwitchOff = "なし";

// Reads the gear, hob, selected tool and the settings of set-up column
// `col` into the module state. Refuses incomplete tool data, a bad start or
// gash count and a rough list without numbers with a message and ends the
// run; a tool name that is not in the list is a failure of the work.
void readSingleCutterInputs(int16_t col);
// Sets workGear / workHob: the objects read, or both converted to the
// tool's flank angle when the set-up asks for it (finishing set-ups only).
void buildConvertedGear();
// The tool column (4 to 14) whose name is the one in M2, or Empty.
Value findSelectedToolColumn();
// A tool name (M2) that the tool list does not hold leaves the tool's cells
// out of reach: the user is told so and the run ends, before anything of the
// set-up is written.
inline constexpr const char* kUnknownToolMessage = "選択された工具が工具リストにありません。";
[[noreturn]] void refuseUnknownTool();

}  // namespace vel::singlecutter
