#include "workbook/thickness_labels.h"

#include <array>
#include <cstddef>

#include "gear/thickness_kinds.h"
#include "hob/chart_output.h"
#include "host/model/sheet_cells.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"
#include "singlecutter/run_commands.h"
#include "workbook/workbook_events.h"

namespace vel::workbook {

namespace {

namespace kind = gear::thickness_kind;

// Where a block lies on its sheet. Labels sit one column left of the kind
// cell, from one row below it; the last label names the parameter cell.
struct BlockLayout {
  int documentType;
  const char* kindCell;
  int labelRows;      // label rows below the kind cell; the last is the parameter's
  bool obdButton;     // the sheet's button that only the over-ball kind shows
  bool creditFooter;  // rewritten at every change of the sheet
};

constexpr BlockLayout kLayouts[] = {
    {model::sheet::kNcOutput.documentType, model::cells::nc_output::kThicknessKindCell, 3, false, false},
    {model::sheet::kHobGeneration.documentType, model::cells::hob_generation::kThicknessKindCell, 3, true,
     false},
    {model::sheet::kToothThickness.documentType, model::cells::tooth_thickness::kInputKindCell, 2, false,
     true},
};

const BlockLayout& layout(ThicknessBlock block) { return kLayouts[static_cast<std::size_t>(block)]; }

constexpr const char* kObdButton = "CommandButton_obdOnOff";

// What each kind writes, per sheet in ThicknessBlock order. The blanks
// belong to the texts: U+0020 spaces, and U+3000 in the parameter labels.
struct KindLabels {
  const char* kind;
  bool parameterInUse;  // the kind takes a ball diameter or a tooth count
  std::array<std::array<const char*, 3>, 3> labels;
};

const KindLabels kKindLabels[] = {
    {kind::kNormalShift,
     false,
     {{{" 現在の歯直転位係数", " 狙いの歯直転位係数", ""},
       {" 歯直転位係数（歯切時）", " 歯直転位係数（完成）", ""},
       {"   歯直転位係数", ""}}}},
    {kind::kTransverseShift,
     false,
     {{{" 現在の軸直転位係数", " 狙いの軸直転位係数", ""},
       {" 軸直転位係数（歯切時）", " 軸直転位係数（完成）", ""},
       {"   軸直転位係数", ""}}}},
    {kind::kOverBall,
     true,
     {{{" 現在のOBD", " 狙いのOBD", "\u3000 \u3000ﾎﾞｰﾙ径"},
       {"OBD（歯切時）", "OBD（完成）", "ﾎﾞｰﾙ径"},
       {"     OBD", "\u3000 \u3000ﾎﾞｰﾙ径"}}}},
    {kind::kSpan,
     true,
     {{{" 現在のﾏﾀｷﾞ歯厚", " 狙いのﾏﾀｷﾞ歯厚", "\u3000\u3000 ﾏﾀｷﾞ枚数"},
       {" ﾏﾀｷﾞ歯厚  （歯切時）", " ﾏﾀｷﾞ歯厚  （完成）", "\u3000\u3000 ﾏﾀｷﾞ枚数"},
       {"     ﾏﾀｷﾞ歯厚", "\u3000\u3000 ﾏﾀｷﾞ枚数"}}}},
};

// The parameter row in use, or crossed out and greyed when the kind has no
// parameter. Only the parameter cell's fill and font change.
constexpr int32_t kInUseFill = model::rgb(230, 184, 183);
constexpr int32_t kInUseFont = model::rgb(0, 0, 0);
constexpr int32_t kNotApplicableGrey = model::rgb(166, 166, 166);

const KindLabels* findKind(const std::string& text) {
  for (const auto& k : kKindLabels)
    if (text == k.kind) return &k;
  return nullptr;
}

void relabelAround(ThicknessBlock block, model::Range& kindCell, const KindLabels& k) {
  const BlockLayout& l = layout(block);
  const auto& labels = k.labels[static_cast<std::size_t>(block)];
  for (int i = 1; i <= l.labelRows; ++i)
    kindCell.offset(i, -1)->setValue(Value::text(labels[static_cast<std::size_t>(i - 1)]));

  auto parameter = kindCell.offset(l.labelRows, 0);
  auto parameterLabel = kindCell.offset(l.labelRows, -1);
  parameter->setInteriorColor(k.parameterInUse ? kInUseFill : kNotApplicableGrey);
  parameter->setFontColor(k.parameterInUse ? kInUseFont : kNotApplicableGrey);
  const int diagonal = k.parameterInUse ? model::kLineStyleNone : model::kLineStyleContinuous;
  parameter->setBorderLineStyle(model::kDiagonalDown, diagonal);
  parameterLabel->setBorderLineStyle(model::kDiagonalDown, diagonal);

  if (l.obdButton)
    kindCell.worksheet()->oleControl(kObdButton)->setVisible(std::string(k.kind) == kind::kOverBall);
}

// The handlers work on their own sheet and kind cell, not on the active
// ones: a take-over command, a paste or a dialog writes the kind cell while
// another cell (or sheet) is active, and the labels must still land under
// the kind cell.
void onBlockChange(ThicknessBlock block, model::Range& target) {
  firedWhileEventsOn();
  auto& app = application();
  auto sheet = thicknessBlockSheet(block);
  app.setEnableEvents(false);
  sheet->unprotect();
  if (singlecutter::ChangedCells(target).meet(*sheet, layout(block).kindCell)) {
    auto kindCell = sheet->range(layout(block).kindCell);
    if (const KindLabels* k = findKind(toText(kindCell->value()))) relabelAround(block, *kindCell, *k);
  }
  if (layout(block).creditFooter) hob::writeToothThicknessSheetFooter();
  sheet->protect();
  app.setEnableEvents(true);
}

}  // namespace

std::shared_ptr<model::Worksheet> thicknessBlockSheet(ThicknessBlock block) {
  return documentSheet(layout(block).documentType);
}

std::shared_ptr<model::Range> thicknessKindCell(ThicknessBlock block) {
  return thicknessBlockSheet(block)->range(layout(block).kindCell);
}

bool relabelThicknessBlock(ThicknessBlock block, const std::string& kindText) {
  const KindLabels* k = findKind(kindText);
  if (!k) return false;
  relabelAround(block, *thicknessKindCell(block), *k);
  return true;
}

void onNcOutputSheetChange(model::Range& target) { onBlockChange(ThicknessBlock::NcOutput, target); }
void onHobGenerationSheetChange(model::Range& target) {
  onBlockChange(ThicknessBlock::HobGeneration, target);
}
void onToothThicknessSheetChange(model::Range& target) {
  onBlockChange(ThicknessBlock::ToothThickness, target);
}

}  // namespace vel::workbook
