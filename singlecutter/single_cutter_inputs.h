// The front of the single-cutter calculation: the shared input layouts, the
// reading of one set-up into the module state, the tool lookup and the gear
// and hob the calculation works with.
//
// Units as the cells hold them: lengths in mm, angles in degrees.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/model/cell_blocks.h"
#include "host/model/model.h"
#include "host/model/sheet_cells.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/value.h"
#include "singlecutter/table_rows.h"

namespace vel::singlecutter {

// Document types of the sheets the calculation reads.
inline constexpr int kToolListSheet = model::sheet::kToolList.documentType;
inline constexpr int kSetupSheet = model::sheet::kSingleCutterDiagram.documentType;
inline constexpr int kHobGenerationSheet = model::sheet::kHobGeneration.documentType;

// The set-up columns and rows of ｼﾝｸﾞﾙｶｯﾀｰ創成図, the cell that names the
// selected tool, and the tool list on ｼﾝｸﾞﾙｶｯﾀｰ (host/model/sheet_cells.h).
namespace setup_column = model::cells::single_cutter_diagram::column;
bool isFinishingColumn(int column);
namespace setup_row = model::cells::single_cutter_diagram::row;
using model::cells::single_cutter_diagram::kSelectedToolColumn;
using model::cells::single_cutter_diagram::kSelectedToolRow;
namespace tool_table = model::cells::tool_list;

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
// The tool list of ｼﾝｸﾞﾙｶｯﾀｰ, names and dimensions of every column, read in
// one call: a name is looked for and a tool's cells are read without a call
// a cell.
class ToolList {
 public:
  explicit ToolList(model::Worksheet& sheet)
      : cells_(sheet, tool_table::kNameRow, tool_table::kFirstColumn, tool_table::kSecondBodyRow,
               tool_table::kLastColumn) {}
  // The first column (4 to 14) whose name, as text, is `name`; 0 when none.
  int columnOf(const std::string& name) const;
  // A cell of rows 3 to 9, columns 4 to 14.
  const Value& at(int row, int column) const { return cells_.at(row, column); }
  const model::CellBlock& cells() const { return cells_; }

 private:
  model::CellBlock cells_;
};
// The tool column of the name in M2 of the set-up sheet; 0 when the list
// has no tool of that name.
int selectedToolColumn(model::Worksheet& setupSheet, const ToolList& tools);
// The tool column (4 to 14) whose name is the one in M2, or Empty.
Value findSelectedToolColumn();
// A tool name (M2) that the tool list does not hold leaves the tool's cells
// out of reach: the user is told so and the run ends, before anything of the
// set-up is written.
inline constexpr const char* kUnknownToolMessage = "選択された工具が工具リストにありません。";
[[noreturn]] void refuseUnknownTool();

}  // namespace vel::singlecutter
