#include "workbook/take_over_commands.h"

#include <string>

#include "gear/thickness_kinds.h"
#include "hob/chart_output.h"
#include "hob/hob_profile.h"
#include "host/model/sheet_cells.h"
#include "host/model/workbook_sheets.h"
#include "host/runtime/convert.h"
#include "host/runtime/run.h"
#include "workbook/thickness_labels.h"

namespace vel::workbook {

namespace {

constexpr int kNcOutputSheet = model::sheet::kNcOutput.documentType;
constexpr int kHobGenerationSheet = model::sheet::kHobGeneration.documentType;
constexpr int kHobProfileSheet = model::sheet::kHobProfile.documentType;
constexpr int kShiftDesignSheet = model::sheet::kShiftDesign.documentType;
constexpr int kToothThicknessSheet = model::sheet::kToothThickness.documentType;

namespace gen = model::cells::hob_generation;
namespace nco = model::cells::nc_output;
namespace calc = model::cells::tooth_thickness;
namespace design = model::cells::shift_design;
namespace prof = model::cells::hob_profile;

// The largest tip radius the recommendation may give, per unit of module.
constexpr double kMaxTipRadiusPerModule = 0.3;

Value valueOf(model::Worksheet& sheet, const char* address) { return sheet.range(address)->value(); }
double numberOf(model::Worksheet& sheet, const char* address) { return toDouble(valueOf(sheet, address)); }
void write(model::Worksheet& sheet, const char* address, const Value& v) {
  sheet.range(address)->setValue(v);
}

// The cells of 歯厚計算 that a kind takes over: the value (into both C10 and
// C11 of ホブ創成図) and, for the kinds that have one, the parameter (C12).
struct CalculatorResult {
  const char* kind;
  const char* valueCell;
  const char* parameterCell;  // null: C12 stays as it is
};
namespace kind = gear::thickness_kind;
constexpr CalculatorResult kCalculatorResults[] = {
    {kind::kNormalShift, calc::kNormalShiftCell, nullptr},
    {kind::kTransverseShift, calc::kTransverseShiftCell, nullptr},
    {kind::kOverBall, calc::kOverBallCell, calc::kBallDiameterCell},
    {kind::kSpan, calc::kSpanCell, calc::kSpanTeethCell},
};

const CalculatorResult* calculatorResult(const std::string& kindText) {
  for (const auto& r : kCalculatorResults)
    if (kindText == r.kind) return &r;
  return nullptr;
}

// A kind the calculator has no value for. C9 alone would have the next
// recalculation read the old C10 and C11 as a thickness of that kind.
[[noreturn]] void refuseKind(const std::string& kindText) {
  const std::string problem = kindText.empty() ? std::string("歯厚入力選択が選ばれていません。")
                                               : "歯厚入力選択が " + kindText + " のときは、" +
                                                     model::sheet::kHobGeneration.name + "に取り込めません。";
  refuse(problem, "処理を中止します。");
}

// The kind of 歯厚計算 F20 into ホブ創成図 C9 with the block relabelled and
// the values of that kind below it, events off; then recalculation and
// back to automatic. A kind without a value is refused before C9 changes.
void takeOverCalculatorResult(model::Worksheet& hob, model::Worksheet& calculator) {
  auto& app = application();
  app.setEnableEvents(false);
  const std::string kindText = toText(valueOf(calculator, calc::kTakeOverKindCell));
  const CalculatorResult* r = calculatorResult(kindText);
  if (!r) refuseKind(kindText);
  auto kindCell = hob.range(gen::kThicknessKindCell);
  kindCell->select();
  kindCell->setValue(Value::text(kindText));
  hob.unprotect();
  relabelThicknessBlock(ThicknessBlock::HobGeneration, kindText);
  const Value v = valueOf(calculator, r->valueCell);
  write(hob, gen::kThicknessValueCell, v);
  write(hob, gen::kFinishedThicknessCell, v);
  if (r->parameterCell) write(hob, gen::kMeasureParameterCell, valueOf(calculator, r->parameterCell));
  calculator.setVisible(model::kSheetHidden);
  app.calculate();
  app.setCalculation(model::kCalculationAutomatic);
  hob.range("A1")->select();
  hob.protect();
  app.setEnableEvents(true);
}

}  // namespace

void takeThicknessSpecFromHobGeneration() {
  auto hob = documentSheet(kHobGenerationSheet);
  auto nc = documentSheet(kNcOutputSheet);
  // The value at cutting is the current and the target value alike.
  write(*nc, nco::kThicknessKindCell, valueOf(*hob, gen::kThicknessKindCell));
  write(*nc, nco::kCurrentThicknessCell, valueOf(*hob, gen::kThicknessValueCell));
  write(*nc, nco::kTargetThicknessCell, valueOf(*hob, gen::kThicknessValueCell));
  write(*nc, nco::kMeasureParameterCell, valueOf(*hob, gen::kMeasureParameterCell));
}

void takeGearDataFromShiftDesignSheet() {
  auto design = documentSheet(kShiftDesignSheet);
  auto hob = documentSheet(kHobGenerationSheet);
  const double module = numberOf(*design, design::kModuleCell);
  const double pressureAngle = numberOf(*design, design::kPressureAngleCell);
  const double helixAngle = numberOf(*design, design::kHelixAngleCell);
  hob->select();
  write(*hob, gen::kModuleCell, Value::number(module));
  write(*hob, gen::kPressureAngleCell, Value::number(pressureAngle));
  write(*hob, gen::kHelixAngleCell, Value::number(helixAngle));
  design->setVisible(model::kSheetHidden);
  hob->range("A1")->select();
}

void takeRecommendedHobData() {
  auto hob = documentSheet(kHobGenerationSheet);
  const double addendum = numberOf(*hob, gen::kRecommendedAddendumCell);
  const double thickness = numberOf(*hob, gen::kRecommendedThicknessCell);
  const double wholeDepth = numberOf(*hob, gen::kRecommendedWholeDepthCell);
  const double recommendedTipRadius = numberOf(*hob, gen::kRecommendedTipRadiusCell);
  const double module = numberOf(*hob, gen::kModuleCell);
  double tipRadius = recommendedTipRadius;
  if (recommendedTipRadius > kMaxTipRadiusPerModule * module) tipRadius = kMaxTipRadiusPerModule * module;
  write(*hob, gen::kAddendumCell, Value::number(addendum));
  write(*hob, gen::kThicknessCell, Value::number(thickness));
  write(*hob, gen::kWholeDepthCell, Value::number(wholeDepth));
  write(*hob, gen::kTipRadiusCell, Value::number(roundDownDigits(tipRadius, 4)));
  write(*hob, gen::kChamferCell, Value::text(hob::kSwitchOff));
  write(*hob, gen::kProtuberanceCell, Value::text(hob::kSwitchOff));
  hob->range("A1")->select();
}

void transferHobToProfileSheet() {
  auto hob = documentSheet(kHobGenerationSheet);
  auto profile = documentSheet(kHobProfileSheet);
  write(*profile, prof::kModuleCell, valueOf(*hob, gen::kModuleCell));
  write(*profile, prof::kPressureAngleCell, valueOf(*hob, gen::kPressureAngleCell));
  // D7..D17 hold the hob data block C19..C29 in the same order.
  static_assert(prof::kDataBlockRows == gen::kHobDataRows);
  for (int i = 0; i < prof::kDataBlockRows; ++i)
    profile->cells(prof::kDataBlockFirstRow + i, prof::kDataBlockColumn)
        ->setValue(hob->cells(gen::kHobDataFirstRow + i, gen::kHobDataColumn)->value());
  profile->setVisible(model::kSheetVisible);
  profile->select();
  profile->range("A1")->select();
}

void applyThicknessToHobGeneration() {
  auto& app = application();
  auto hob = documentSheet(kHobGenerationSheet);
  auto calculator = documentSheet(kToothThicknessSheet);
  hob->select();
  // A failure or refusal on the way must not leave calculation manual: every
  // formula of the workbook would stay stale without a sign. The entry puts
  // calculation and events back as they were.
  app.setCalculation(model::kCalculationManual);
  takeOverCalculatorResult(*hob, *calculator);
}

void returnToHobGenerationSheet() {
  auto hob = documentSheet(kHobGenerationSheet);
  auto calculator = documentSheet(kToothThicknessSheet);
  hob::writeToothThicknessSheetFooter();
  hob->setVisible(model::kSheetVisible);
  hob->select();
  calculator->setVisible(model::kSheetHidden);
  hob->range("A1")->select();
  application().setEnableEvents(true);
}

}  // namespace vel::workbook
