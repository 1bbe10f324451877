// Reading one single-cutter set-up, the tool lookup and the converted gear.
//
// Notation: z teeth, mn normal module (mm), an normal pressure angle, b helix
// angle (degrees as the cells and properties hold them), xn normal
// profile-shift coefficient, phi the tool's flank angle (degrees). Cells are
// read as values: number rows through the Double conversion (Empty is 0),
// integer rows rounded half to even into 16 bits, text rows as their text.
#include "singlecutter/single_cutter_inputs.h"

#include <optional>
#include <string>

#include "gear/profile_shift.h"
#include "gear/thickness_kinds.h"
#include "hob/generation_sheet.h"
#include "host/model/cell_blocks.h"
#include "host/runtime/arith.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"
#include "singlecutter/single_cutter_state.h"
#include "singlecutter/tool_setup.h"

namespace vel::singlecutter {

namespace {

using namespace hob::generation_sheet;

const std::string kStopLine = "計算を中止します。";
// The set-up's refusal of counts it cannot work with.
const std::string kCountsRefusal = "口数・溝数 を正しく設定してください";

double numberAt(model::Worksheet& s, const char* address) { return toDouble(s.range(address)->value()); }
double numberAt(model::Worksheet& s, int row, int column) { return toDouble(s.cells(row, column)->value()); }
std::string textAt(model::Worksheet& s, int row, int column) { return toText(s.cells(row, column)->value()); }

[[noreturn]] void refuse(const std::string& firstLine) { vel::refuse(firstLine, kStopLine); }

}  // namespace

void refuseUnknownTool() { refuse(kUnknownToolMessage); }

namespace {

void readFinishingSettings(SingleCutterState& s, model::Worksheet& sheet, int col) {
  using namespace setup_row;
  // The set-up's rows 13 to 33 in one read.
  const model::CellBlock setup(sheet, kStockAllowance, col, kShiftCorrectionMode, col);
  const auto numberAt = [&](int row, int column) { return toDouble(setup.at(row, column)); };
  const auto integerAt = [&](int row, int column) { return toInt16(setup.at(row, column)); };
  const auto textAt = [&](int row, int column) { return toText(setup.at(row, column)); };
  s.stockAllowance = numberAt(kStockAllowance, col);
  s.startCount = integerAt(kStartCount, col);
  s.gashCount = integerAt(kGashCount, col);
  if (s.gashCount <= 0 || s.startCount <= 0) refuse(kCountsRefusal);
  s.manualCountSwitch = textAt(kManualCountSwitch, col);
  s.manualTipCount = integerAt(kManualTipCount, col);
  s.manualRootCount = integerAt(kManualRootCount, col);
  // A hand-set count below 0 would move the centre pass or leave passes out
  // of the table. Counts the set-up does not use are not looked at.
  if (s.manualCountSwitch == kSwitchOn && (s.manualTipCount < 0 || s.manualRootCount < 0))
    refuse(kCountsRefusal);
  s.tipShiftSwitch = textAt(kTipShiftSwitch, col);
  s.tipShiftAmount = numberAt(kTipShiftAmount, col);
  s.tipShiftPasses = integerAt(kTipShiftPasses, col);
  s.chamferSwitch = textAt(kChamferSwitch, col);
  s.chamferDiameter = numberAt(kChamferDiameter, col);
  s.tipRadiusCorrectionSwitch = textAt(kTipCorrectionSwitch, col);
  if (s.tipRadiusCorrectionSwitch == kSwitchOn) {
    s.tipCorrectionAngle = numberAt(kTipCorrectionAngle, col);
    s.tipCorrectionLength = numberAt(kTipCorrectionLength, col);
  } else {
    s.tipCorrectionAngle = 0;
    s.tipCorrectionLength = 0;
  }
  s.convertGearSwitch = textAt(kConvertGearSwitch, col);
  s.shiftCorrectionMode = textAt(kShiftCorrectionMode, col);
}

// The first cell of `col` or `col` + 1 below row `lastKept` that holds a
// number, row by row, among the rows of `block`.
std::optional<std::string> firstNumberBelow(const model::CellBlock& block, int col, int lastKept) {
  for (int r = lastKept + 1; r <= root_offset_table::kLastReadRow; ++r)
    for (int c : {col, col + 1})
      if (block.at(r, c).isNumeric()) return model::cellAddress(r, c);
  return std::nullopt;
}

// The rough set-up's root offsets, read through the active sheet after the
// set-up sheet is selected. The table runs from row 13 to the last number
// of either column; it must end within the rows a saved job keeps, and a
// row of it with both cells empty is refused, since it would run as a pass
// on the root circle. One empty cell of a row is a 0.
void readRootOffsets(SingleCutterState& s, model::Worksheet& setup, int col) {
  using namespace root_offset_table;
  auto& app = application();
  setup.select();
  auto active = app.activeSheet();
  const model::CellBlock rows(*active, kFirstRow, col, kLastReadRow, col + 1);
  const int lastKept = lastKeptRow(col);
  if (const auto cell = firstNumberBelow(rows, col, lastKept)) refuse(numberBelowKeptRowsMessage(*cell, col));
  int last = kFirstRow - 1;
  for (int r = kFirstRow; r <= lastKept; ++r)
    if (rows.at(r, col).isNumeric() || rows.at(r, col + 1).isNumeric()) last = r;
  // A list whose cells hold no number (a text passes the run command's
  // non-empty test) would leave a table without rows: refuse it as the run
  // command refuses an empty list.
  if (last < kFirstRow) refuse("歯底オフセット座標を入力してください。");
  for (int r = kFirstRow; r < last; ++r) {
    if (rows.at(r, col).isEmpty() && rows.at(r, col + 1).isEmpty())
      refuse(model::blockAddress(r, col, r, col + 1) + " が空欄です（歯底オフセット座標の " +
             std::to_string(r - kFirstRow + 1) + " 行目）。");
  }
  const int n = last - kFirstRow + 1;
  s.rootOffsets = DoubleTable(0, n - 1, 1, 2);
  for (int i = 0; i <= n - 1; ++i) {
    s.rootOffsets.at(i, 1) = toDouble(rows.at(kFirstRow + i, col));
    s.rootOffsets.at(i, 2) = toDouble(rows.at(kFirstRow + i, col + 1));
  }
  s.chamferSwitch = kSwitchOff;
}

}  // namespace

namespace root_offset_table {

std::string keptCells(int col) { return model::blockAddress(kFirstRow, col, lastKeptRow(col), col + 1); }

std::optional<std::string> numberBelowKeptRows(model::Worksheet& setupSheet, int col) {
  const int lastKept = lastKeptRow(col);
  if (lastKept >= kLastReadRow) return std::nullopt;
  const model::CellBlock below(setupSheet, lastKept + 1, col, kLastReadRow, col + 1);
  return firstNumberBelow(below, col, lastKept);
}

std::string numberBelowKeptRowsMessage(const std::string& cell, int col) {
  return cell + " の歯底オフセット座標はデータベースに保存されません。" + keptCells(col) +
         " に入力してください。";
}

}  // namespace root_offset_table

bool isFinishingColumn(int column) {
  return column == setup_column::kFinishing1 || column == setup_column::kFinishing2 ||
         column == setup_column::kFinishing3;
}

void readSingleCutterInputs(int16_t col) {
  auto& s = singleCutterState();
  auto hobSheet = documentSheet(kHobGenerationSheet);
  auto setup = documentSheet(kSetupSheet);
  auto toolList = documentSheet(kToolListSheet);

  // The gear and the hob's rack, C5:C22 of ホブ創成図, in one read.
  const model::CellBlock hobCells(*hobSheet, {kTeethCell, kTipRadiusCell});
  const auto hobNumber = [&](const char* address) { return toDouble(hobCells.at(address)); };
  s.blankTipDiameter = hobNumber(kOutsideDiameterCell);
  s.sheetProfileShift = numberAt(*hobSheet, kProfileShiftCell);

  s.inputGear = std::make_shared<gear::ToothThickness>();
  auto& g = *s.inputGear;
  g.NumberOfTeeth = hobNumber(kTeethCell);
  g.NormalModule = hobNumber(kModuleCell);
  g.NormalPressureAngle = hobNumber(kPressureAngleCell);
  g.HelixAngle = hobNumber(kHelixAngleCell);
  g.ThicknessKind = gear::thickness_kind::kNormalShift;
  if (isFinishingColumn(col)) {
    g.ThicknessValue = numberAt(*setup, setup_row::kProfileShift, col);
    s.isRoughSetup = 0;
  } else {
    g.ThicknessValue = s.sheetProfileShift;
    s.isRoughSetup = -1;
  }

  s.inputHob = std::make_shared<hob::HobProfile>();
  readHobRack(*s.inputHob, g.NormalModule, g.NormalPressureAngle,
              [&](const char* address) { return hobCells.at(address); });

  const ToolList tools(*toolList);
  const int toolColumn = selectedToolColumn(*setup, tools);
  if (toolColumn == 0) refuseUnknownTool();
  auto dimensions = toolList->range(
      model::blockAddress(tool_table::kTipRadiusRow, toolColumn, tool_table::kSecondBodyRow, toolColumn));
  if (application().worksheetFunction().countA(*dimensions) != tool_table::kDimensionCount)
    refuse("工具諸元を全て入力してください。");
  const auto dimension = [&](int row) { return toDouble(tools.at(row, toolColumn)); };
  makeDiskHobTool(dimension(tool_table::kTipRadiusRow), dimension(tool_table::kTipWidthRow),
                  dimension(tool_table::kFlankAngleRow), dimension(tool_table::kBladeHeightRow),
                  dimension(tool_table::kSecondBodyRow), dimension(tool_table::kBodyWidthRow));

  if (s.isRoughSetup == 0)
    readFinishingSettings(s, *setup, col);
  else
    readRootOffsets(s, *setup, col);

  s.reversePasses = col == setup_column::kFinishing2 ? -1 : 0;
}

void buildConvertedGear() {
  auto& s = singleCutterState();
  if (!s.inputGear || !s.inputHob) fail(ErrorNumber::ObjectRequired, "the set-up has not been read");
  if (s.isRoughSetup != 0 || s.convertGearSwitch != kSwitchOn) s.convertGearSwitch = kSwitchOff;
  if (s.convertGearSwitch == kSwitchOff) {
    s.workGear = s.inputGear;
    s.workHob = s.inputHob;
    return;
  }
  if (!s.cutterTool) fail(ErrorNumber::ObjectRequired, "no tool has been built");
  const auto& in = *s.inputGear;
  const double mn = in.NormalModule;
  const double an = in.NormalPressureAngle;
  const double b = in.HelixAngle;
  const double xn = in.NormalProfileShift();
  const double z = in.NumberOfTeeth;
  const double phi = s.cutterTool->FlankAngle;

  auto converted = std::make_shared<gear::ToothThickness>();
  converted->NumberOfTeeth = z;
  converted->NormalModule = toDouble(gear::convertToPressureAngle(
      mn, an, b, phi, gear::pressure_angle_result::kModule, kConversionShift, kConversionTeeth));
  converted->NormalPressureAngle = phi;
  converted->HelixAngle = toDouble(gear::convertToPressureAngle(
      mn, an, b, phi, gear::pressure_angle_result::kHelixAngle, kConversionShift, kConversionTeeth));
  converted->ThicknessKind = gear::thickness_kind::kNormalShift;
  converted->ThicknessValue = toDouble(
      gear::convertToPressureAngle(mn, an, b, phi, gear::pressure_angle_result::kProfileShift, xn, z));
  s.workGear = converted;

  // The converted hob reaches the root circle that the hob as read cuts on
  // the gear as read.
  s.rootDiameter = s.inputHob->RootDiameter(z, b, xn);
  const double mn2 = converted->NormalModule;
  const double d2 = converted->PitchDiameter();
  const double xn2 = converted->NormalProfileShift();
  auto hob = std::make_shared<hob::HobProfile>();
  hob->Module = mn2;
  hob->PressureAngle = converted->NormalPressureAngle;
  hob->Addendum = d2 / 2 + mn2 * xn2 - s.rootDiameter / 2;
  hob->Thickness = mn2 * kPi / 2;
  hob->WholeDepth = s.inputHob->WholeDepth;
  hob->TipRadius = s.inputHob->TipRadius;
  s.workHob = hob;
}

int ToolList::columnOf(const std::string& name) const {
  for (int c = tool_table::kFirstColumn; c <= tool_table::kLastColumn; ++c)
    if (toText(at(tool_table::kNameRow, c)) == name) return c;
  return 0;
}

int selectedToolColumn(model::Worksheet& setupSheet, const ToolList& tools) {
  return tools.columnOf(textAt(setupSheet, kSelectedToolRow, kSelectedToolColumn));
}

Value findSelectedToolColumn() {
  auto setup = documentSheet(kSetupSheet);
  const ToolList tools(*documentSheet(kToolListSheet));
  const int column = selectedToolColumn(*setup, tools);
  return column == 0 ? Value() : Value::number(column);
}

}  // namespace vel::singlecutter
